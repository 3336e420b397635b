// I/O error codes: the message each code picks, and the code each errno stands for.
#include "passport/file.h"
#include "passport/posix_file_system.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string_view>

namespace passport {
namespace {

struct MessageCase {
    int code;
    std::string_view message;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.code;
}

class IOErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IOErrorMessageTest, ChoosesTheMessageFromTheCode)
{
    const IOError error(GetParam().code);
    const std::runtime_error& base = error;
    EXPECT_EQ(base.what(), GetParam().message);
    EXPECT_EQ(error.code(), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, IOErrorMessageTest,
    ::testing::Values(MessageCase{2, "File not found"}, MessageCase{3, "Invalid filename"},
                      MessageCase{4, "Too many open files"}, MessageCase{5, "File access denied"},
                      MessageCase{100, "Read beyond end of file"}, MessageCase{101, "Disk full"},
                      MessageCase{106, "Invalid numeric input"}, MessageCase{32, "I/O error 32"},
                      MessageCase{112, "I/O error 112"}, MessageCase{0, "I/O error 0"},
                      MessageCase{-1, "I/O error -1"}));

struct ErrnoCase {
    int error;
    int code;
};

void PrintTo(const ErrnoCase& c, std::ostream* os)
{
    *os << "errno " << c.error << " (" << std::strerror(c.error) << ")";
}

class CodeOfErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(CodeOfErrnoTest, NamesTheSameCause)
{
    EXPECT_EQ(CodeOfErrno(GetParam().error), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, CodeOfErrnoTest,
    ::testing::Values(ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EROFS, 5},
                      ErrnoCase{EISDIR, 5}, ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 2},
                      ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4}, ErrnoCase{ENAMETOOLONG, 3},
                      ErrnoCase{EINVAL, 3}, ErrnoCase{EILSEQ, 3}, ErrnoCase{ENOSPC, 112},
                      ErrnoCase{EDQUOT, 112}, ErrnoCase{ETXTBSY, 32}, ErrnoCase{EBUSY, 32},
                      ErrnoCase{EFBIG, EFBIG}, ErrnoCase{ESTALE, ESTALE},
                      // Their own numbers would name a cause they are not.
                      ErrnoCase{EIO, 1117}, ErrnoCase{EINTR, 995}, ErrnoCase{EPIPE, 109},
                      ErrnoCase{ESRCH, 31}, ErrnoCase{ENETDOWN, 31}, ErrnoCase{ENETUNREACH, 31},
                      ErrnoCase{EISCONN, 31}, ErrnoCase{EHOSTDOWN, 31}));

} // namespace
} // namespace passport
