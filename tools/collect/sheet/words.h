// Bytes of text told eight at a time in a 64-bit word, for the scans that the writers make over
// every byte of a table: most bytes need nothing, and a word of them is passed at once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sheet::words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHighs = 0x8080808080808080;

// The eight bytes at `at`, in the order of the machine, which is all the same to the scans.
inline std::uint64_t Load(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A byte of 0x80 where `word` has a zero byte, and 0 elsewhere: only a byte that is 0 keeps its
// high bit clear when 0x7F is added to its low bits and is not set itself.
constexpr std::uint64_t ZeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
    return ~(((word & kLow) + kLow) | word | kLow);
}

// A byte of 0x80 where `word` has the byte `c`, and 0 elsewhere.
constexpr std::uint64_t BytesOf(std::uint64_t word, unsigned char c)
{
    return ZeroBytes(word ^ (kOnes * c));
}

// A byte of 0x80 where `word` has a byte that continues a character of UTF-8 (10xxxxxx).
constexpr std::uint64_t Continuations(std::uint64_t word)
{
    return word & ~(word << 1) & kHighs;
}

// A byte of 0x80 where `word` has a byte below `limit`, at most 0x80, and 0 elsewhere: the low
// bits of a byte reach 0x80 with 0x80 - `limit` added when they are at least `limit`, and no
// carry passes to the next byte.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit)
{
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7F;
    return ~(word | ((word & kLow) + kOnes * static_cast<unsigned char>(0x80 - limit))) & kHighs;
}

// The place in its word of the first byte that `marks` marks, as Load reads the bytes; `marks`
// is not 0.
constexpr std::size_t FirstMark(std::uint64_t marks)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                               : std::countl_zero(marks);
    return static_cast<std::size_t>(bit) / 8;
}

// The bits of the bytes of a word from place `skip` on, as Load reads the bytes; `skip` is less
// than 8. A scan that reads its last word where it overlaps the one before keeps only these.
constexpr std::uint64_t BytesFrom(std::size_t skip)
{
    return std::endian::native == std::endian::little ? ~std::uint64_t{0} << (8 * skip)
                                                      : ~std::uint64_t{0} >> (8 * skip);
}

// How many bytes of `marks`, each 0x80 or 0, are 0x80.
constexpr std::size_t CountMarks(std::uint64_t marks)
{
    return static_cast<std::size_t>(((marks >> 7) * kOnes) >> 56);
}

} // namespace sheet::words
