// Real failures of the file system, made for real. Each must report its code and message, leave
// the earlier file byte for byte as it was, and leave no temporary file behind.
#pragma once

#include "passport/file.h"
#include "sample_passports.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace passport::testing {

inline void ExpectWriteFails(const TPassport& passport, int code, std::string_view message)
{
    try {
        WritePassportFile(passport);
        ADD_FAILURE() << "the write succeeded";
    } catch (const IOError& error) {
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.what(), message);
    }
}

class FileFaultTest : public ScratchTest {
protected:
    static constexpr const char* kName = "550000.txt";

    void placeEarlierFile()
    {
        TPassport earlier = WorkedExample();
        earlier.Title = "Earlier";
        earlier_ = FormatPassportFile(earlier);
        WriteFile(kName, earlier_);
    }

    void expectEarlierFileUntouched()
    {
        EXPECT_EQ(Listing(scratch()), std::set<std::string>{kName});
        EXPECT_EQ(ReadFile(scratch() / kName), earlier_);
    }

    // Refused before anything is created, as a failed create is.
    void expectInvalidNames(const std::vector<std::string>& identifiers)
    {
        for (const std::string& id : identifiers) {
            SCOPED_TRACE(id);
            TPassport passport = WorkedExample();
            passport.ID = id;
            ExpectWriteFails(passport, 3, "Invalid filename");
            EXPECT_TRUE(Listing(scratch()).empty());
        }
    }

private:
    std::string earlier_;
};

} // namespace passport::testing
