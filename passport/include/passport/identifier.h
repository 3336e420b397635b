// The work identifier as a number: the integer syntax that the identifier check accepts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace passport {

// Reads the whole of `text` as a signed 32-bit integer: leading blanks (byte 32 only), at most
// one sign, then decimal digits or a hexadecimal number behind "$", "x", "X", "0x" or "0X", and
// nothing after the last digit. A decimal number beyond the 32-bit range is refused; a
// hexadecimal one may use all 32 bits, read as two's complement, and "-" negates it modulo 2^32.
// Returns no value when the text breaks any of this.
std::optional<std::int32_t> ParseIdentifier(std::string_view text);

} // namespace passport
