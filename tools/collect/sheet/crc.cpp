#include "tools/collect/sheet/crc.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SHEET_CRC_FOLD 1
#endif

namespace sheet {

namespace {

// The polynomial of zip's CRC-32, with its bits in the order in which the CRC takes them.
constexpr std::uint32_t kPolynomial = 0xEDB88320;

// Eight tables, so that eight bytes are taken at a time: table k gives what a byte does to the
// CRC when k more bytes follow it.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables()
{
    Tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ kPolynomial : crc >> 1;
        tables[0][byte] = crc;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (std::uint32_t byte = 0; byte < 256; ++byte)
            tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xFF];
    return tables;
}

constexpr Tables kTables = MakeTables();

// a(x) times b(x) modulo the polynomial, both in the CRC's bit order.
constexpr std::uint32_t Multiply(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (std::uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
        if ((a & bit) != 0)
            product ^= b;
        b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
    }
    return product;
}

// x to the power 2^k modulo the polynomial, k = 0..31; they repeat from there, since the order of
// x modulo the polynomial divides 2^32 - 1.
constexpr std::array<std::uint32_t, 32> MakePowers()
{
    std::array<std::uint32_t, 32> powers{};
    std::uint32_t power = 1u << 30; // x
    for (std::uint32_t& p : powers) {
        p = power;
        power = Multiply(power, power);
    }
    return powers;
}

constexpr std::array<std::uint32_t, 32> kPowers = MakePowers();

} // namespace

std::uint32_t CrcTable(std::uint32_t crc, std::string_view bytes)
{
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    crc = ~crc;
    for (; left >= 8; at += 8, left -= 8) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        std::memcpy(&low, at, 4);
        std::memcpy(&high, at + 4, 4);
        if constexpr (std::endian::native == std::endian::big) {
            low = __builtin_bswap32(low);
            high = __builtin_bswap32(high);
        }
        low ^= crc;
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^
              kTables[5][(low >> 16) & 0xFF] ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^
              kTables[2][(high >> 8) & 0xFF] ^ kTables[1][(high >> 16) & 0xFF] ^
              kTables[0][high >> 24];
    }
    for (; left > 0; ++at, --left)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *at) & 0xFF];
    return ~crc;
}

#ifdef SHEET_CRC_FOLD

namespace {

// The CRC register (not inverted) after `size` bytes, a multiple of 16 and at least 64: four
// lanes of 128 bits folded forward by carry-less multiplication with x^(4 * 128) and x^(4 * 128
// + 64) modulo the polynomial, then into one lane, then reduced to 32 bits (Barrett), as in
// Intel's "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ".
#define SHEET_CRC_TARGET __attribute__((target("pclmul,sse4.1")))

SHEET_CRC_TARGET __m128i Load(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A lane of 128 bits moved forward by the distance whose two factors `by` holds, onto `next`.
SHEET_CRC_TARGET __m128i FoldOnto(__m128i lane, __m128i by, __m128i next)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(lane, by, 0x00), _mm_clmulepi64_si128(lane, by, 0x11)),
        next);
}

SHEET_CRC_TARGET std::uint32_t Fold(const unsigned char* at, std::size_t size, std::uint32_t crc)
{
    const __m128i fold4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i fold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    __m128i x1 = _mm_xor_si128(Load(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(at + 16);
    __m128i x3 = Load(at + 32);
    __m128i x4 = Load(at + 48);
    at += 64;
    size -= 64;
    for (; size >= 64; at += 64, size -= 64) {
        x1 = FoldOnto(x1, fold4, Load(at));
        x2 = FoldOnto(x2, fold4, Load(at + 16));
        x3 = FoldOnto(x3, fold4, Load(at + 32));
        x4 = FoldOnto(x4, fold4, Load(at + 48));
    }
    x1 = FoldOnto(x1, fold1, x2);
    x1 = FoldOnto(x1, fold1, x3);
    x1 = FoldOnto(x1, fold1, x4);
    for (; size >= 16; at += 16, size -= 16)
        x1 = FoldOnto(x1, fold1, Load(at));

    // 128 bits to 64, then Barrett's reduction to 32.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold1, 0x10));
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold64, 0x00),
                       _mm_srli_si128(x1, 4));
    __m128i x2b = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    x2b = _mm_clmulepi64_si128(_mm_and_si128(x2b, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, x2b), 1));
}

// Asked once; the processor's features may be asked before the library's own constructor has
// read them, hence the explicit reading first.
bool CanFold()
{
    static const bool can = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    }();
    return can;
}

} // namespace

#endif

std::uint32_t CrcUpdate(std::uint32_t crc, std::string_view bytes)
{
#ifdef SHEET_CRC_FOLD
    if (bytes.size() >= 64 && CanFold()) {
        const std::size_t folded = bytes.size() & ~std::size_t{15};
        crc = ~Fold(reinterpret_cast<const unsigned char*>(bytes.data()), folded, ~crc);
        bytes.remove_prefix(folded);
    }
#endif
    return CrcTable(crc, bytes);
}

std::uint32_t Crc(std::string_view bytes)
{
    return CrcUpdate(0, bytes);
}

std::uint32_t CrcJoin(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize)
{
    // The first CRC moved past the second piece's bits is the first times x^(8 * size); the
    // powers of two of x cover every bit of the size in bytes times 8.
    std::uint32_t shift = 1u << 31; // 1
    for (unsigned k = 3; secondSize != 0; secondSize >>= 1, ++k)
        if ((secondSize & 1) != 0)
            shift = Multiply(kPowers[k & 31], shift);
    return Multiply(shift, first) ^ second;
}

} // namespace sheet
