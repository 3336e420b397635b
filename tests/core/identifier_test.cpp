// The identifier syntax: blanks, sign, decimal or hexadecimal, the 32-bit edges and the range.
#include "passport/check.h"
#include "passport/identifier.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>

namespace passport {
namespace {

using namespace std::string_view_literals;

// The text is a string_view, so a case may hold a NUL byte: "550000\0"sv is seven bytes long,
// where a plain C string would end after the sixth and pass as 550000.
struct ParseCase {
    std::string_view text;
    // Empty means that the text is refused. Zero can't stand for that, because "0" and "-0" are
    // read as the number 0.
    std::optional<std::int32_t> value;
};

// gtest finds this overload by the type of its argument and names a failing case with it. The text
// goes through PrintToString, which escapes bytes such as a tab or 0xA0 that would not show on a
// terminal.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text);
}

// Both limits are expected results, since the edge cases must be read exactly and not clamped or
// refused.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class ParseIdentifierTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIdentifierTest, ReadsTheWholeText)
{
    // Two optionals are compared, so a refusal matches only an empty value and a number only the
    // same number.
    EXPECT_EQ(ParseIdentifier(GetParam().text), GetParam().value);
}

// The sample number is 550000 = 0x86470. 4295517296 is 2^32 + 550000, so a parser that wrapped
// would take it for 550000. $FFF79B90 is 2^32 - 550000, which as a signed 32-bit number is
// -550000, and a minus in front turns it back. The literal with \xA0 is split in two because a
// hexadecimal escape would otherwise swallow the digits after it.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ParseIdentifierTest,
    ::testing::Values(
        // Blanks: only byte 32, only in front.
        ParseCase{"550000", 550000}, ParseCase{" 550000", 550000}, ParseCase{"   550000", 550000},
        ParseCase{"550000 ", {}}, ParseCase{"\t550000", {}}, ParseCase{"\n550000", {}},
        ParseCase{"\xA0"
                  "550000",
                  {}},
        ParseCase{"", {}}, ParseCase{"   ", {}}, ParseCase{"550000\0"sv, {}},
        ParseCase{"55 0000", {}},
        // Signs: at most one, directly before the number.
        ParseCase{"+550000", 550000}, ParseCase{"-550000", -550000}, ParseCase{" +550000", 550000},
        ParseCase{"+ 550000", {}}, ParseCase{"++550000", {}}, ParseCase{"+-550000", {}},
        ParseCase{"+", {}}, ParseCase{"-", {}}, ParseCase{" -", {}},
        // Decimal: leading zeros, nothing but digits.
        ParseCase{"0550000", 550000}, ParseCase{"000000000000000550000", 550000}, ParseCase{"0", 0},
        ParseCase{"-0", 0}, ParseCase{"550000a", {}}, ParseCase{"abc", {}}, ParseCase{"5.5e5", {}},
        // Every hexadecimal prefix, with and without a sign, and alone.
        ParseCase{"$86470", 550000}, ParseCase{"x86470", 550000}, ParseCase{"X86470", 550000},
        ParseCase{"0x86470", 550000}, ParseCase{"0X86470", 550000}, ParseCase{"+$86470", 550000},
        ParseCase{"+x86470", 550000}, ParseCase{"+X86470", 550000}, ParseCase{"+0x86470", 550000},
        ParseCase{"+0X86470", 550000}, ParseCase{"-$86470", -550000}, ParseCase{"-x86470", -550000},
        ParseCase{"-X86470", -550000}, ParseCase{"-0x86470", -550000},
        ParseCase{"-0X86470", -550000}, ParseCase{" $86470", 550000}, ParseCase{"$", {}},
        ParseCase{"x", {}}, ParseCase{"X", {}}, ParseCase{"0x", {}}, ParseCase{"0X", {}},
        ParseCase{"+$", {}}, ParseCase{"-0x", {}}, ParseCase{"$ 86470", {}},
        ParseCase{"$+86470", {}}, ParseCase{"$$86470", {}}, ParseCase{"0$86470", {}},
        ParseCase{"00x86470", {}}, ParseCase{"$86470g", {}}, ParseCase{"$8647a", 550010},
        ParseCase{"$8647A", 550010}, ParseCase{"h86470", {}},
        // Decimal edges: no wrap, no saturation.
        ParseCase{"2147483647", kMax}, ParseCase{"2147483648", {}}, ParseCase{"-2147483648", kMin},
        ParseCase{"-2147483649", {}}, ParseCase{"4295517296", {}},
        ParseCase{"99999999999999999999", {}}, ParseCase{"00002147483647", kMax},
        // Hexadecimal edges: 32 significant bits in two's complement.
        ParseCase{"$7FFFFFFF", kMax}, ParseCase{"$80000000", kMin}, ParseCase{"$FFFFFFFF", -1},
        ParseCase{"$100000000", {}}, ParseCase{"$0000000FFFFFFFF", -1},
        ParseCase{"-$80000000", kMin}, ParseCase{"-$FFFFFFFF", 1}, ParseCase{"-$FFF79B90", 550000},
        ParseCase{"$FFF79B90", -550000}, ParseCase{"$100086470", {}}));

struct ValidCase {
    std::string_view text;
    bool valid;
};

void PrintTo(const ValidCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString(c.text);
}

class IsValidIdentifierTest : public ::testing::TestWithParam<ValidCase> {};

// The range is checked on the number and not on its spelling, so blanks, a plus sign, leading
// zeros and hexadecimal pass when the value fits.
TEST_P(IsValidIdentifierTest, AcceptsOnly550000To559999)
{
    EXPECT_EQ(IsValidIdentifier(GetParam().text), GetParam().valid);
}

// Both edges are tried in both notations: $88B7F is 559999 and $88B80 is 560000. Text that doesn't
// parse, such as blanks alone or a number with a blank behind it, must come out as not valid.
INSTANTIATE_TEST_SUITE_P(Range, IsValidIdentifierTest,
                         ::testing::Values(ValidCase{"549999", false}, ValidCase{"550000", true},
                                           ValidCase{"559999", true}, ValidCase{"560000", false},
                                           ValidCase{"$88B7F", true}, ValidCase{"$88B80", false},
                                           ValidCase{"-550000", false},
                                           ValidCase{"-$FFF79B90", true},
                                           ValidCase{"4295517296", false},
                                           ValidCase{" +0550000", true}, ValidCase{"   ", false},
                                           ValidCase{"550000 ", false}));

} // namespace
} // namespace passport
