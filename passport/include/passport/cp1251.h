// Windows-1251, the one encoding of the passport file, its labels and the program's messages.
//
// Sources are UTF-8; the `_cp1251` literal turns a UTF-8 literal into its Windows-1251 bytes at
// compile time, so labels and messages stay readable in the code and exact in the file. A
// character that Windows-1251 lacks stops the build instead of slipping into a file.
//
// Text from outside in UTF-8 (a file saved again as UTF-8, the GUI toolkit's strings, file names)
// is converted here, read by the one strict decoder of utf8.h.
#pragma once

#include "passport/utf8.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace passport {

namespace cp1251 {

// Unicode code points of bytes 0x80..0xFF. 0x98 is unassigned; it maps to U+0098 as Windows does.
inline constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte for a code point, or -1 when Windows-1251 has none. U+0098 has none either: Windows
// maps the unassigned byte to it and back, but a passport never holds that byte.
constexpr int ByteOf(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp == 0x98)
        return -1;
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

constexpr char32_t CodePointOf(unsigned char byte)
{
    return byte < 0x80 ? char32_t{byte} : char32_t{kHighHalf[byte - 0x80]};
}

// The UTF-8 of each byte, the one table that every conversion to UTF-8 is built from.
constexpr Utf8Bytes Utf8Of(unsigned char byte)
{
    return EncodeUtf8(static_cast<char16_t>(CodePointOf(byte)));
}

template <std::size_t N> struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&in)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = in[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Utf8Literal S> consteval std::size_t EncodedSize()
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < S.view().size(); ++n)
        NextCodePoint(S.view(), pos);
    return n;
}

template <Utf8Literal S>
inline constexpr auto kEncoded = [] {
    std::array<char, EncodedSize<S>()> out{};
    std::size_t pos = 0;
    // Not named "byte", which Windows' headers declare as a type.
    for (auto& encoded : out) {
        const int b = ByteOf(NextCodePoint(S.view(), pos));
        if (b < 0)
            throw "character outside Windows-1251"; // not a constant expression: the build stops
        encoded = static_cast<char>(b);
    }
    return out;
}();

} // namespace cp1251

// "Текст"_cp1251: the Windows-1251 bytes of a UTF-8 literal, as a view of static storage.
template <cp1251::Utf8Literal S> consteval std::string_view operator""_cp1251()
{
    return {cp1251::kEncoded<S>.data(), cp1251::kEncoded<S>.size()};
}

// Run-time conversions for the boundaries with UTF-8 (the GUI toolkit, the organisers' tool).
// A character that Windows-1251 cannot hold, and each malformed UTF-8 sequence, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view bytes);

// The same for UTF-16, the text of the window toolkits (the Win32 wide functions, Qt's QString).
// A surrogate pair is one character; a lone surrogate becomes '?' too.
std::string Utf16ToCp1251(std::u16string_view utf16);
std::u16string Cp1251ToUtf16(std::string_view bytes);

} // namespace passport
