// The CRC-32 that a zip archive keeps of every entry, computed in pieces on many threads and
// joined.
#pragma once

#include <cstdint>
#include <string_view>

namespace sheet {

std::uint32_t Crc(std::string_view bytes);

// The CRC of some bytes followed by `bytes`, from the CRC of those before.
std::uint32_t CrcUpdate(std::uint32_t crc, std::string_view bytes);

// The CRC of two pieces one after the other, from the CRC of each and the size of the second.
std::uint32_t CrcJoin(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

// The same CRC by tables alone, as it is computed where the processor has no carry-less
// multiplication; the tests hold both against each other.
std::uint32_t CrcTable(std::uint32_t crc, std::string_view bytes);

} // namespace sheet
