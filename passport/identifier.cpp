#include "passport/identifier.h"

namespace passport {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The digits after a hexadecimal prefix: at most 32 significant bits, any number of leading zeros.
std::optional<std::uint32_t> ParseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0 || value > 0x0FFF'FFFFu)
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Decimal digits, kept as a magnitude that may reach 2^31 so that -2147483648 stays representable.
std::optional<std::uint32_t> ParseDecimal(std::string_view digits, std::uint32_t limit)
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The bits of a 32-bit two's-complement value as the signed integer they stand for (C++20 makes
// the conversion modular).
constexpr std::int32_t FromTwosComplement(std::uint32_t bits)
{
    return static_cast<std::int32_t>(bits);
}

} // namespace

std::optional<std::int32_t> ParseIdentifier(std::string_view text)
{
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(pos);

    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    bool hex = false;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        hex = true;
        text.remove_prefix(2);
    }

    if (hex) {
        const std::optional<std::uint32_t> bits = ParseHex(text);
        if (!bits)
            return std::nullopt;
        return FromTwosComplement(negative ? 0u - *bits : *bits);
    }

    constexpr std::uint32_t kMaxPositive = 0x7FFF'FFFFu;
    const std::optional<std::uint32_t> magnitude =
        ParseDecimal(text, negative ? kMaxPositive + 1 : kMaxPositive);
    if (!magnitude)
        return std::nullopt;
    return FromTwosComplement(negative ? 0u - *magnitude : *magnitude);
}

} // namespace passport
