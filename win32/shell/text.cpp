/*
 * Converts between UTF-16 wide strings and the program's byte texts. Windows-1251 goes through the
 * passport converters, with Wide and Utf16 changing the unit type on the way. UTF-8 is read step
 * by step through DecodeUtf8 and written by the encoder here. No state is kept between calls, and
 * each result is a new string.
 */
#include "winshell/text.h"

#include "passport/cp1251.h"
#include "passport/utf8.h"

namespace winshell {

// Wide and Utf16 copy unit by unit, and the surrogate arithmetic below assumes 16-bit units, so a
// wider wchar_t must stop the build.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide functions take UTF-16");

std::wstring Wide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

std::u16string Utf16(std::wstring_view text)
{
    return std::u16string(text.begin(), text.end());
}

std::wstring FromCp1251(std::string_view bytes)
{
    return Wide(passport::Cp1251ToUtf16(bytes));
}

std::string ToCp1251(std::wstring_view text)
{
    return passport::Utf16ToCp1251(Utf16(text));
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const passport::Utf8Step step = passport::DecodeUtf8(text, pos);
        // This is the loop's only advance, so it ends only if DecodeUtf8 reports a length of at
        // least 1, for malformed bytes too.
        pos += step.length;
        const char32_t cp = step.codePoint;
        if (cp < 0x10000) {
            out.push_back(static_cast<wchar_t>(cp));
        } else {
            // Beyond 16 bits the value is split into two surrogates of ten bits each: U+1F600 less
            // 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
            out.push_back(static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto put = [&out](char32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte holds the high bits and the next the low six: U+0416 becomes 0xD0
            // 0x96.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins a pair into one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step over the low half keeps it from being taken for a lone
            // surrogate next.
            put(0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            put(U'?');
        } else {
            put(unit);
        }
    }
    return out;
}

} // namespace winshell
