// UTF-8, the encoding of text from outside the passport: a file saved again as UTF-8 by a text
// editor, the GUI toolkit's strings, file names, the organisers' tables. One strict decoder reads
// it all, at compile time (the `_cp1251` literals) and at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace passport {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One step of decoding UTF-8: a code point, or a malformed sequence.
struct Utf8Step {
    char32_t codePoint = kReplacementCharacter; // kReplacementCharacter when malformed
    std::size_t length = 1;                     // bytes taken, at least 1
    bool valid = false;
};

// The one UTF-8 decoder of the program, strict as RFC 3629 is: no overlong forms (C0 80 is no
// NUL), no surrogates (ED A0 80), nothing above U+10FFFF, no sequence cut short, no stray
// continuation byte. A malformed sequence takes the longest start of a well-formed one that it
// has, and at least one byte, so that each fault becomes one replacement character and decoding
// goes on at the next possible character.
constexpr Utf8Step DecodeUtf8(std::string_view utf8, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[pos + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t extra = 0;
    unsigned char low = 0x80;  // the range of the first continuation byte, which rules out
    unsigned char high = 0xBF; // overlong forms, surrogates and code points above U+10FFFF
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        if (pos + i >= utf8.size() || byte(i) < low || byte(i) > high)
            return {kReplacementCharacter, i, false};
        cp = (cp << 6) | (byte(i) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {cp, extra + 1, true};
}

// Decodes the character at `pos` and moves past it; a malformed sequence gives U+FFFD.
constexpr char32_t NextCodePoint(std::string_view utf8, std::size_t& pos)
{
    const Utf8Step step = DecodeUtf8(utf8, pos);
    pos += step.length;
    return step.codePoint;
}

// The UTF-8 of a character of the Basic Multilingual Plane, which every character of
// Windows-1251 and U+FFFD are: up to three bytes, and how many. Four bytes in all, so that a
// table of them lets a text be converted four bytes at a time whatever each character's length.
struct Utf8Bytes {
    char bytes[3] = {};
    unsigned char length = 0;
};

constexpr Utf8Bytes EncodeUtf8(char16_t cp)
{
    if (cp < 0x80)
        return {{static_cast<char>(cp)}, 1};
    if (cp < 0x800)
        return {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))}, 2};
    return {{static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
             static_cast<char>(0x80 | (cp & 0x3F))},
            3};
}

// Whether `bytes` is well-formed UTF-8 throughout, as DecodeUtf8 reads it.
bool IsValidUtf8(std::string_view bytes);

// The number of characters in UTF-8 text, each malformed sequence counting as one.
std::size_t Utf8Length(std::string_view utf8);

// The bytes that the first `characters` characters of UTF-8 text take.
std::size_t Utf8PrefixSize(std::string_view utf8, std::size_t characters);

} // namespace passport
