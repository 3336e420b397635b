#include "passport/cp1251.h"

#include <array>
#include <cstring>

namespace passport {

std::string Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        pos += step.length;
        const int byte = step.valid ? cp1251::ByteOf(step.codePoint) : -1;
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

namespace {

// The UTF-8 of each byte, up to three bytes, and how many: four bytes, so that a text is
// converted four bytes at a time whatever the length of each character.
struct Utf8Of {
    char bytes[3];
    unsigned char length;
};

constexpr std::array<Utf8Of, 256> kUtf8Of = [] {
    std::array<Utf8Of, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        const char32_t cp = cp1251::CodePointOf(static_cast<unsigned char>(byte));
        Utf8Of& utf8 = table[byte];
        if (cp < 0x80) {
            utf8 = {{static_cast<char>(cp)}, 1};
        } else if (cp < 0x800) {
            utf8 = {{static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))},
                    2};
        } else {
            utf8 = {{static_cast<char>(0xE0 | (cp >> 12)),
                     static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (cp & 0x3F))},
                    3};
        }
    }
    return table;
}();

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    // Room for three bytes of each and a fourth that the next overwrites, then cut to what was
    // written: no test of the room for each character.
    std::string out(3 * bytes.size() + 1, '\0');
    char* to = out.data();
    for (const char c : bytes) {
        const Utf8Of& utf8 = kUtf8Of[static_cast<unsigned char>(c)];
        std::memcpy(to, &utf8, sizeof utf8);
        to += utf8.length;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string Utf16ToCp1251(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
        const char16_t unit = utf16[pos];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && pos + 1 < utf16.size() &&
                          utf16[pos + 1] >= 0xDC00 && utf16[pos + 1] <= 0xDFFF;
        if (pair)
            ++pos;
        // A surrogate, paired or alone, is never a character of Windows-1251.
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        const int byte = surrogate ? -1 : cp1251::ByteOf(unit);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

std::u16string Cp1251ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes)
        out.push_back(static_cast<char16_t>(cp1251::CodePointOf(static_cast<unsigned char>(c))));
    return out;
}

} // namespace passport
