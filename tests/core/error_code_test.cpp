// I/O error codes: the message each code picks.
#include "passport/file.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string_view>

namespace passport {
namespace {

struct MessageCase {
    int code;
    std::string_view message;
};

// Names a failing case by its code; without this GoogleTest would print the raw bytes of the
// struct.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.code;
}

class IOErrorMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(IOErrorMessageTest, ChoosesTheMessageFromTheCode)
{
    const IOError error(GetParam().code);
    // Reading what() through the base shows that a handler for std::runtime_error gets the same
    // text.
    const std::runtime_error& base = error;
    EXPECT_EQ(base.what(), GetParam().message);
    EXPECT_EQ(error.code(), GetParam().code);
}

// Codes without a text of their own fall back to "I/O error " and the number as it stands, 0 and
// -1 included: 32 gives "I/O error 32".
INSTANTIATE_TEST_SUITE_P(
    Codes, IOErrorMessageTest,
    ::testing::Values(MessageCase{2, "File not found"}, MessageCase{3, "Invalid filename"},
                      MessageCase{4, "Too many open files"}, MessageCase{5, "File access denied"},
                      MessageCase{100, "Read beyond end of file"}, MessageCase{101, "Disk full"},
                      MessageCase{106, "Invalid numeric input"}, MessageCase{32, "I/O error 32"},
                      MessageCase{112, "I/O error 112"}, MessageCase{0, "I/O error 0"},
                      MessageCase{-1, "I/O error -1"}));

} // namespace
} // namespace passport
