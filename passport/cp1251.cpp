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

// Each byte's UTF-8 at hand, four bytes an entry.
constexpr std::array<Utf8Bytes, 256> kUtf8Of = [] {
    std::array<Utf8Bytes, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = cp1251::Utf8Of(static_cast<unsigned char>(byte));
    return table;
}();
static_assert(sizeof(Utf8Bytes) == 4);

} // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    // Room for three bytes of each and a fourth that the next overwrites, then cut to what was
    // written: no test of the room for each character.
    std::string out(3 * bytes.size() + 1, '\0');
    char* to = out.data();
    for (const char c : bytes) {
        const Utf8Bytes& utf8 = kUtf8Of[static_cast<unsigned char>(c)];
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
