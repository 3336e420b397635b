// The one UTF-8 decoder: strict as RFC 3629 is, one '?' for each malformed sequence, and never a
// NUL or another character that the bytes do not spell.
#include "passport/cp1251.h"
#include "passport/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace passport {
namespace {

using namespace std::string_view_literals;

static_assert("Ёж №1"_cp1251 == "\xA8\xE6 \xB9\x31"sv,
              "literals are still encoded at compile time");

struct Case {
    const char* what;
    std::string_view utf8;
    bool valid;
    std::string_view cp1251; // what Utf8ToCp1251 makes of it
};

const Case kCases[] = {
    {"empty", ""sv, true, ""sv},
    {"ASCII", "a\tb"sv, true, "a\tb"sv},
    {"Cyrillic", "\xD0\xAF"sv, true, "\xDF"sv},
    {"euro sign", "\xE2\x82\xAC"sv, true, "\x88"sv},
    {"last before the surrogates", "\xED\x9F\xBF"sv, true, "?"sv},
    {"first after the surrogates", "\xEE\x80\x80"sv, true, "?"sv},
    {"beyond the Basic Plane", "\xF0\x90\x8D\x88"sv, true, "?"sv},
    {"U+10FFFF", "\xF4\x8F\xBF\xBF"sv, true, "?"sv},
    {"overlong NUL in two bytes", "\xC0\x80"sv, false, "??"sv},
    {"overlong in two bytes", "\xC1\xBF"sv, false, "??"sv},
    {"overlong NUL in three bytes", "\xE0\x80\x80"sv, false, "???"sv},
    {"overlong in three bytes", "\xE0\x9F\xBF"sv, false, "???"sv},
    {"overlong NUL in four bytes", "\xF0\x80\x80\x80"sv, false, "????"sv},
    {"overlong in four bytes", "\xF0\x8F\xBF\xBF"sv, false, "????"sv},
    {"high surrogate", "\xED\xA0\x80"sv, false, "???"sv},
    {"low surrogate", "\xED\xBF\xBF"sv, false, "???"sv},
    {"above U+10FFFF", "\xF4\x90\x80\x80"sv, false, "????"sv},
    {"lead byte F5", "\xF5\x80\x80\x80"sv, false, "????"sv},
    {"byte FF", "z\xFFz"sv, false, "z?z"sv},
    {"continuation byte alone", "\x80z"sv, false, "?z"sv},
    {"three bytes cut short", "\xE2\x82"sv, false, "?"sv},
    {"four bytes cut short", "\xF0\x90\x8D"sv, false, "?"sv},
    {"two bytes cut short", "a\xD0"sv, false, "a?"sv},
    {"lead byte before ASCII", "\xD0Z"sv, false, "?Z"sv},
};

TEST(Utf8Decoding, OverlongFormsSurrogatesAndTruncationsAreMalformed)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
        const std::string converted = Utf8ToCp1251(c.utf8);
        EXPECT_EQ(converted, c.cp1251);
        EXPECT_EQ(converted.find('\0'), std::string::npos);
    }
}

TEST(Utf8Decoding, CountsAndCutsByCharacter)
{
    EXPECT_EQ(Utf8Length("\xD1\x8Fz\xE2\x82\xAC"), 3u);
    EXPECT_EQ(Utf8Length("\xE2\x82z"), 2u) << "a malformed sequence is one character";
    EXPECT_EQ(Utf8PrefixSize("\xD1\x8F\xD1\x8Fx", 2), 4u);
    EXPECT_EQ(Utf8PrefixSize("ab", 5), 2u);
}

TEST(Utf8Decoding, Windows1251TextComesBackUnchanged)
{
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != 0x98)
            all.push_back(static_cast<char>(byte));
    }
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    EXPECT_EQ(Utf8Length(utf8), all.size());
    // The unassigned byte reads as U+0098, which no passport holds: it does not come back.
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8("a\x98")), "a?");
}

// The one encoder of a character's UTF-8, that both tables of a byte's UTF-8 are built from, at
// the ends of each length, and for every byte of Windows-1251: the decoder reads each back whole.
TEST(Utf8Decoding, EncodedCharactersDecodeBackWhole)
{
    std::vector<char16_t> characters = {0,      0x7F,   0x80,   0x7FF, 0x800,
                                        0xD7FF, 0xE000, 0xFFFD, 0xFFFF};
    for (int byte = 0; byte < 256; ++byte)
        characters.push_back(
            static_cast<char16_t>(cp1251::CodePointOf(static_cast<unsigned char>(byte))));
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Utf8Bytes utf8 =
            i < 9 ? EncodeUtf8(characters[i]) : cp1251::Utf8Of(static_cast<unsigned char>(i - 9));
        const std::string_view text(utf8.bytes, utf8.length);
        const Utf8Step step = DecodeUtf8(text, 0);
        EXPECT_TRUE(step.valid) << i;
        EXPECT_EQ(step.length, text.size()) << i;
        EXPECT_EQ(step.codePoint, characters[i]) << i;
    }
}

} // namespace
} // namespace passport
