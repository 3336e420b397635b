// What a safe replace in a folder must say when it fails: its code, and what it stems from.
#pragma once

#include "passport/atomic_write.h"
#include "passport/file.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace passport {

inline void PrintTo(const SystemError& error, std::ostream* os)
{
    if (error.errnoValue() != 0)
        *os << "errno " << error.errnoValue();
    else if (error.windowsError() != 0)
        *os << "Windows error " << error.windowsError();
    else
        *os << "no system error";
}

namespace testing {

// Expects the replace of `name` in the folder at `folder` to fail with `code`, because the system
// failed with `systemError` or because the program itself refused, for `refusal`.
inline void ExpectReplaceFails(FileSystem& fileSystem, const std::string& folder,
                               const std::string& name, int code, SystemError systemError,
                               Refusal refusal = Refusal::None)
{
    try {
        WriteFileAtomically(fileSystem, folder, name, "new");
        ADD_FAILURE() << "the write succeeded";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.systemError(), systemError);
        EXPECT_EQ(error.refusal(), refusal);
    }
}

inline void ExpectReplaceRefused(FileSystem& fileSystem, const std::string& folder,
                                 const std::string& name, int code, Refusal refusal)
{
    ExpectReplaceFails(fileSystem, folder, name, code, SystemError{}, refusal);
}

} // namespace testing
} // namespace passport
