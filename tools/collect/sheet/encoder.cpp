#include "tools/collect/sheet/encoder.h"

#include "tools/collect/sheet/error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sheet {

namespace {

// Of the sheet's XML, a table of 2^16 places finds nearly every match that a longer one does,
// and stays in the processor's second-level cache.
constexpr unsigned kHashBits = 16;
constexpr std::uint32_t kWindow = 32768;
constexpr unsigned kMinMatch = 4;
constexpr unsigned kMaxMatch = 258;
// Symbols in a block: enough that its code is paid for many times over.
constexpr std::size_t kBlockSymbols = 1 << 16;
// The most literals taken at once where nothing matches, so that text that does not repeat
// itself costs less time than text that does.
constexpr std::size_t kMaxStep = 32;

constexpr unsigned kLiteralCodes = 286; // literals, the end of the block, then lengths
constexpr unsigned kEndOfBlock = 256;
constexpr unsigned kFirstLength = 257;
constexpr unsigned kFixedLiteralCodes = 288;
constexpr unsigned kDistanceCodes = 30;
constexpr unsigned kCodeLengthCodes = 19;
constexpr unsigned kMaxBits = 15;
constexpr unsigned kMaxCodeLengthBits = 7;
constexpr std::size_t kMaxStored = 65535;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                         4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                         9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the lengths of the code of code lengths.
constexpr std::array<std::uint8_t, kCodeLengthCodes> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The code of each match length, and of each distance: distances up to 256 one by one, the
// longer ones by 128, which is as fine as their codes are.
struct SymbolTables {
    std::array<std::uint8_t, kMaxMatch + 1> length{};
    std::array<std::uint8_t, 512> distance{};
};

constexpr SymbolTables MakeSymbolTables()
{
    SymbolTables tables{};
    for (unsigned code = 0; code < kLengthBase.size(); ++code)
        for (unsigned length = kLengthBase[code];
             length < kLengthBase[code] + (1u << kLengthExtra[code]) && length <= kMaxMatch;
             ++length)
            tables.length[length] = static_cast<std::uint8_t>(code);
    tables.length[kMaxMatch] = 28; // 227 + 31 is 258 too, but 258 has a code of its own
    for (unsigned code = 0; code < kDistanceBase.size(); ++code)
        for (unsigned distance = kDistanceBase[code];
             distance < kDistanceBase[code] + (1u << kDistanceExtra[code]); ++distance) {
            const unsigned d = distance - 1;
            tables.distance[d < 256 ? d : 256 + (d >> 7)] = static_cast<std::uint8_t>(code);
        }
    return tables;
}

constexpr SymbolTables kSymbols = MakeSymbolTables();

unsigned DistanceCode(std::uint32_t distance)
{
    const std::uint32_t d = distance - 1;
    return kSymbols.distance[d < 256 ? d : 256 + (d >> 7)];
}

std::uint32_t Load32(const unsigned char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint64_t Load64(const unsigned char* at)
{
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::uint32_t Hash(std::uint32_t word)
{
    return (word * 2654435761u) >> (32 - kHashBits);
}

// How far `a` and `b` agree, knowing that their first kMinMatch bytes do, up to `limit`. The
// matches of the sheet's XML run long, through the tags of a row and the values that repeat
// from one row to the next: sixteen bytes are told at a time.
unsigned MatchLength(const unsigned char* a, const unsigned char* b, unsigned limit)
{
    unsigned length = kMinMatch;
#if defined(__SSE2__)
    for (; length + 16 <= limit; length += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + length));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + length));
        const unsigned differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
        if (differ != 0)
            return length + static_cast<unsigned>(std::countr_zero(differ));
    }
#endif
    for (; length + 8 <= limit; length += 8) {
        const std::uint64_t differ = Load64(a + length) ^ Load64(b + length);
        if (differ != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return length + static_cast<unsigned>(std::countr_zero(differ)) / 8;
            else
                return length + static_cast<unsigned>(std::countl_zero(differ)) / 8;
        }
    }
    while (length < limit && a[length] == b[length])
        ++length;
    return length;
}

// A prefix code: each symbol's bits, in the order in which they are sent, and their number.
template <std::size_t N> struct Code {
    std::array<std::uint16_t, N> bits{};
    std::array<std::uint8_t, N> length{};
};

// The canonical codes of the lengths that a code has.
template <std::size_t N> constexpr void AssignBits(Code<N>& code)
{
    std::array<unsigned, kMaxBits + 1> count{};
    for (const std::uint8_t length : code.length)
        ++count[length];
    count[0] = 0;
    std::array<unsigned, kMaxBits + 1> next{};
    for (unsigned bits = 1, first = 0; bits <= kMaxBits; ++bits) {
        first = (first + count[bits - 1]) << 1;
        next[bits] = first;
    }
    for (std::size_t symbol = 0; symbol < N; ++symbol) {
        const unsigned length = code.length[symbol];
        if (length == 0)
            continue;
        // Sent from the first bit of the code on, where the stream's bits go from the lowest.
        unsigned value = next[length]++;
        unsigned reversed = 0;
        for (unsigned k = 0; k < length; ++k, value >>= 1)
            reversed = reversed << 1 | (value & 1);
        code.bits[symbol] = static_cast<std::uint16_t>(reversed);
    }
}

constexpr Code<kFixedLiteralCodes> MakeFixedLiterals()
{
    Code<kFixedLiteralCodes> code{};
    for (unsigned symbol = 0; symbol < kFixedLiteralCodes; ++symbol)
        code.length[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    AssignBits(code);
    return code;
}

constexpr Code<kDistanceCodes> MakeFixedDistances()
{
    Code<kDistanceCodes> code{};
    code.length.fill(5);
    AssignBits(code);
    return code;
}

constexpr Code<kFixedLiteralCodes> kFixedLiterals = MakeFixedLiterals();
constexpr Code<kDistanceCodes> kFixedDistances = MakeFixedDistances();

// The lengths of a Huffman code of the symbols by their frequencies, none longer than
// `maxBits`. A code has two symbols at least, so that every reader takes it: where fewer occur,
// the first that do not stand in.
template <std::size_t N>
void BuildLengths(const std::array<std::uint32_t, N>& frequency, unsigned symbols, unsigned maxBits,
                  Code<N>& code)
{
    struct Leaf {
        std::uint32_t frequency;
        std::uint16_t symbol;
    };
    Leaf leaves[N] = {};
    int used = 0;
    for (unsigned symbol = 0; symbol < symbols; ++symbol)
        if (frequency[symbol] != 0)
            leaves[used++] = {frequency[symbol], static_cast<std::uint16_t>(symbol)};
    for (unsigned symbol = 0; used < 2 && symbol < symbols; ++symbol)
        if (frequency[symbol] == 0)
            leaves[used++] = {1, static_cast<std::uint16_t>(symbol)};
    std::sort(leaves, leaves + used, [](const Leaf& a, const Leaf& b) {
        return a.frequency != b.frequency ? a.frequency < b.frequency : a.symbol < b.symbol;
    });

    // The depths of the leaves of a Huffman tree, built in place over the frequencies in
    // ascending order (Moffat and Katajainen): first each node's parent, then each node's
    // depth, then each leaf's.
    std::uint32_t a[N] = {};
    for (int k = 0; k < used; ++k)
        a[k] = leaves[k].frequency;
    a[0] += a[1];
    for (int next = 1, root = 0, leaf = 2; next < used - 1; ++next) {
        if (leaf >= used || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= used || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[used - 2] = 0;
    for (int next = used - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    for (int available = 1, depth = 0, root = used - 2, next = used - 1; available > 0;) {
        int inner = 0;
        for (; root >= 0 && a[root] == static_cast<std::uint32_t>(depth); --root)
            ++inner;
        for (; available > inner; --available)
            a[next--] = static_cast<std::uint32_t>(depth);
        available = 2 * inner;
        ++depth;
    }

    // Leaves deeper than allowed go up to the limit; then, while the code has more leaves than
    // it has room for, one leaf at the limit moves down under a shallower leaf, which goes one
    // level down beside it (as zlib's and miniz's coders do).
    std::array<unsigned, kMaxBits + 1> count{};
    for (int k = 0; k < used; ++k)
        ++count[std::min<std::uint32_t>(a[k], maxBits)];
    std::uint32_t room = 0;
    for (unsigned bits = 1; bits <= maxBits; ++bits)
        room += count[bits] << (maxBits - bits);
    for (; room > (1u << maxBits); --room) {
        --count[maxBits];
        for (unsigned bits = maxBits - 1; bits > 0; --bits)
            if (count[bits] != 0) {
                --count[bits];
                count[bits + 1] += 2;
                break;
            }
    }

    // The rarest symbols take the longest lengths.
    code.length.fill(0);
    int k = 0;
    for (unsigned bits = maxBits; bits > 0; --bits)
        for (unsigned n = count[bits]; n > 0; --n)
            code.length[leaves[k++].symbol] = static_cast<std::uint8_t>(bits);
    AssignBits(code);
}

template <std::size_t N, std::size_t M>
std::uint64_t CodedBits(const std::array<std::uint32_t, N>& frequency, const Code<M>& code,
                        unsigned symbols)
{
    std::uint64_t bits = 0;
    for (unsigned symbol = 0; symbol < symbols; ++symbol)
        bits += static_cast<std::uint64_t>(frequency[symbol]) * code.length[symbol];
    return bits;
}

} // namespace

struct Encoder::State {
    std::vector<std::uint32_t> head;
    // A literal as its byte; a match as 1 << 31 | the code of its distance << 25 | length << 16 |
    // distance.
    std::vector<std::uint32_t> symbols;
    std::vector<unsigned char> out;

    const unsigned char* text = nullptr;
    std::size_t symbolCount = 0;
    std::size_t blockStart = 0;
    std::array<std::uint32_t, kLiteralCodes> literalFrequency{};
    std::array<std::uint32_t, kDistanceCodes> distanceFrequency{};

    // The bits not yet stored, from the lowest, and where they go.
    unsigned char* at = nullptr;
    std::uint64_t pending = 0;
    unsigned pendingBits = 0;

    std::string_view run(std::string_view input, End end);
    void literal(unsigned char byte)
    {
        symbols[symbolCount++] = byte;
        ++literalFrequency[byte];
    }
    void match(unsigned length, std::uint32_t distance)
    {
        const unsigned lengthCode = kSymbols.length[length];
        const unsigned distanceCode = DistanceCode(distance);
        symbols[symbolCount++] = 1u << 31 | distanceCode << 25 | length << 16 | distance;
        ++literalFrequency[kFirstLength + lengthCode];
        ++distanceFrequency[distanceCode];
    }
    void block(std::size_t end, bool final);
    template <std::size_t N>
    void writeSymbols(const Code<N>& literals, const Code<kDistanceCodes>& distances);
    void writeStored(std::size_t end, bool final);

    // Up to 57 bits, on top of fewer than 8 pending.
    void put(std::uint64_t value, unsigned bits)
    {
        pending |= value << pendingBits;
        pendingBits += bits;
    }
    // The pending whole bytes stored; 8 bytes are written, of which the rest is overwritten
    // later, so the buffer has room for them.
    void store()
    {
        std::uint64_t bytes = pending;
        if constexpr (std::endian::native == std::endian::big)
            bytes = __builtin_bswap64(bytes);
        std::memcpy(at, &bytes, sizeof bytes);
        at += pendingBits / 8;
        pending = pendingBits >= 64 ? 0 : pending >> (pendingBits & ~7u);
        pendingBits &= 7;
    }
    void align()
    {
        store();
        if (pendingBits != 0) {
            pendingBits = 8;
            store();
        }
    }
};

std::string_view Encoder::State::run(std::string_view input, End end)
{
    const std::size_t n = input.size();
    // Positions in the text are kept in 32 bits.
    if (n > (std::size_t{1} << 31))
        throw Error(Error::Kind::OutOfMemory);
    head.assign(std::size_t{1} << kHashBits, 0);
    symbols.resize(kBlockSymbols);
    // No block takes more room than it would stored, which is its bytes and 5 for every
    // 65,535 of them; 8 more for the last store().
    const std::size_t room = n + n / 1024 + 256;
    if (out.size() < room)
        out.resize(room);
    text = reinterpret_cast<const unsigned char*>(input.data());
    at = out.data();
    pending = 0;
    pendingBits = 0;
    symbolCount = 0;
    blockStart = 0;
    literalFrequency.fill(0);
    distanceFrequency.fill(0);

    std::size_t pos = 0;
    std::size_t misses = 0;
    // Matches are looked for where 8 bytes can be read at once.
    while (pos + 8 <= n) {
        if (symbolCount + kMaxStep > kBlockSymbols)
            block(pos, false);
        const std::uint32_t word = Load32(text + pos);
        std::uint32_t& place = head[Hash(word)];
        const std::uint32_t distance = static_cast<std::uint32_t>(pos) - place;
        const std::uint32_t candidate = place;
        place = static_cast<std::uint32_t>(pos);
        if (distance - 1 < kWindow && Load32(text + candidate) == word) {
            const unsigned limit = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, n - pos));
            const unsigned length = MatchLength(text + candidate, text + pos, limit);
            match(length, distance);
            // The places inside the match that later text most likely repeats: right after its
            // start and just before its end.
            const std::size_t matchEnd = pos + length;
            if (matchEnd + 8 <= n) {
                head[Hash(Load32(text + pos + 1))] = static_cast<std::uint32_t>(pos + 1);
                head[Hash(Load32(text + matchEnd - 2))] = static_cast<std::uint32_t>(matchEnd - 2);
                head[Hash(Load32(text + matchEnd - 1))] = static_cast<std::uint32_t>(matchEnd - 1);
            }
            pos = matchEnd;
            misses = 0;
        } else {
            const std::size_t step = std::min({1 + (misses++ >> 5), kMaxStep, n - pos});
            for (std::size_t k = 0; k < step; ++k)
                literal(text[pos + k]);
            pos += step;
        }
    }
    for (; pos < n; ++pos) {
        if (symbolCount == kBlockSymbols)
            block(pos, false);
        literal(text[pos]);
    }
    if (symbolCount != 0 || end == End::Final)
        block(n, end == End::Final);
    if (end == End::Boundary) {
        // An empty stored block: its header, then the byte boundary, then its length.
        put(0, 3);
        align();
        static constexpr unsigned char kEmpty[] = {0x00, 0x00, 0xFF, 0xFF};
        std::memcpy(at, kEmpty, sizeof kEmpty);
        at += sizeof kEmpty;
    } else {
        align();
    }
    return {reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(at - out.data())};
}

// The symbols since the last block, and the text up to `end`, as a block.
void Encoder::State::block(std::size_t end, bool final)
{
    literalFrequency[kEndOfBlock] = 1;
    Code<kLiteralCodes> literals;
    Code<kDistanceCodes> distances;
    BuildLengths(literalFrequency, kLiteralCodes, kMaxBits, literals);
    BuildLengths(distanceFrequency, kDistanceCodes, kMaxBits, distances);
    unsigned literalCount = kLiteralCodes;
    while (literals.length[literalCount - 1] == 0)
        --literalCount;
    unsigned distanceCount = kDistanceCodes;
    while (distances.length[distanceCount - 1] == 0)
        --distanceCount;

    // The lengths of both codes in one run, with repeats told by the symbols 16 (the last
    // length again, 3 to 6 times), 17 (zero, 3 to 10 times) and 18 (zero, 11 to 138 times).
    std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths;
    std::copy_n(literals.length.begin(), literalCount, lengths.begin());
    std::copy_n(distances.length.begin(), distanceCount, lengths.begin() + literalCount);
    const unsigned lengthCount = literalCount + distanceCount;
    std::array<std::uint16_t, kLiteralCodes + kDistanceCodes> runs; // symbol | repeat << 5
    unsigned runCount = 0;
    std::array<std::uint32_t, kCodeLengthCodes> runFrequency{};
    std::uint64_t runExtraBits = 0;
    auto emit = [&](unsigned symbol, unsigned repeat) {
        runs[runCount++] = static_cast<std::uint16_t>(symbol | repeat << 5);
        ++runFrequency[symbol];
        runExtraBits += symbol == 16 ? 2u : symbol == 17 ? 3u : symbol == 18 ? 7u : 0u;
    };
    for (unsigned k = 0; k < lengthCount;) {
        const unsigned length = lengths[k];
        unsigned same = 1;
        while (k + same < lengthCount && lengths[k + same] == length)
            ++same;
        k += same;
        if (length == 0) {
            for (; same >= 11; same -= std::min(same, 138u))
                emit(18, std::min(same, 138u) - 11);
            if (same >= 3) {
                emit(17, same - 3);
                same = 0;
            }
        } else {
            emit(length, 0);
            --same;
            for (; same >= 3; same -= std::min(same, 6u))
                emit(16, std::min(same, 6u) - 3);
        }
        for (; same > 0; --same)
            emit(length, 0);
    }
    Code<kCodeLengthCodes> runCode;
    BuildLengths(runFrequency, kCodeLengthCodes, kMaxCodeLengthBits, runCode);
    unsigned orderCount = kCodeLengthCodes;
    while (orderCount > 4 && runCode.length[kCodeLengthOrder[orderCount - 1]] == 0)
        --orderCount;

    // The extra bits of the matches' lengths and distances, the same in every code.
    std::uint64_t extraBits = 0;
    for (unsigned code = 0; code < kLengthExtra.size(); ++code)
        extraBits += std::uint64_t{literalFrequency[kFirstLength + code]} * kLengthExtra[code];
    for (unsigned code = 0; code < kDistanceCodes; ++code)
        extraBits += std::uint64_t{distanceFrequency[code]} * kDistanceExtra[code];
    const std::uint64_t dynamicBits =
        3 + 5 + 5 + 4 + 3 * orderCount + CodedBits(runFrequency, runCode, kCodeLengthCodes) +
        runExtraBits + CodedBits(literalFrequency, literals, kLiteralCodes) +
        CodedBits(distanceFrequency, distances, kDistanceCodes) + extraBits;
    const std::uint64_t fixedBits = 3 + CodedBits(literalFrequency, kFixedLiterals, kLiteralCodes) +
                                    CodedBits(distanceFrequency, kFixedDistances, kDistanceCodes) +
                                    extraBits;
    const std::size_t size = end - blockStart;
    const std::size_t pieces = std::max<std::size_t>(1, (size + kMaxStored - 1) / kMaxStored);
    const std::uint64_t storedBits = pieces * (3 + 7 + 32) + 8 * static_cast<std::uint64_t>(size);

    if (storedBits < std::min(dynamicBits, fixedBits)) {
        writeStored(end, final);
    } else if (fixedBits <= dynamicBits) {
        put(final ? 1 : 0, 1);
        put(1, 2);
        writeSymbols(kFixedLiterals, kFixedDistances);
    } else {
        put(final ? 1 : 0, 1);
        put(2, 2);
        put(literalCount - 257, 5);
        put(distanceCount - 1, 5);
        put(orderCount - 4, 4);
        store();
        for (unsigned k = 0; k < orderCount; ++k) {
            put(runCode.length[kCodeLengthOrder[k]], 3);
            store();
        }
        for (unsigned k = 0; k < runCount; ++k) {
            const unsigned symbol = runs[k] & 31;
            put(runCode.bits[symbol], runCode.length[symbol]);
            put(runs[k] >> 5, symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0);
            store();
        }
        writeSymbols(literals, distances);
    }

    symbolCount = 0;
    blockStart = end;
    literalFrequency.fill(0);
    distanceFrequency.fill(0);
}

template <std::size_t N>
void Encoder::State::writeSymbols(const Code<N>& literals, const Code<kDistanceCodes>& distances)
{
    // Each length's code and extra bits together, and each distance code's with the number of
    // its extra bits, so that a match is sent in few steps: the block's symbols outnumber these.
    struct Sent {
        std::uint32_t bits;
        std::uint32_t count;
    };
    std::array<Sent, kMaxMatch + 1> lengthSent;
    for (unsigned length = kMinMatch; length <= kMaxMatch; ++length) {
        const unsigned code = kSymbols.length[length];
        const unsigned count = literals.length[kFirstLength + code];
        lengthSent[length] = {literals.bits[kFirstLength + code] | (length - kLengthBase[code])
                                                                       << count,
                              count + kLengthExtra[code]};
    }
    std::array<Sent, kDistanceCodes> distanceSent;
    for (unsigned code = 0; code < kDistanceCodes; ++code)
        distanceSent[code] = {distances.bits[code], distances.length[code]};

    for (std::size_t k = 0; k < symbolCount; ++k) {
        const std::uint32_t symbol = symbols[k];
        if ((symbol >> 31) == 0) {
            put(literals.bits[symbol], literals.length[symbol]);
        } else {
            // At most 15 + 5 + 15 + 13 bits.
            const Sent length = lengthSent[(symbol >> 16) & 0x1FF];
            const unsigned code = (symbol >> 25) & 0x1F;
            const Sent distance = distanceSent[code];
            const std::uint32_t extra = (symbol & 0xFFFF) - kDistanceBase[code];
            put(length.bits | static_cast<std::uint64_t>(distance.bits | extra << distance.count)
                                  << length.count,
                length.count + distance.count + kDistanceExtra[code]);
        }
        store();
    }
    put(literals.bits[kEndOfBlock], literals.length[kEndOfBlock]);
    store();
}

void Encoder::State::writeStored(std::size_t end, bool final)
{
    std::size_t from = blockStart;
    do {
        const std::size_t size = std::min(end - from, kMaxStored);
        const bool last = from + size == end;
        put(final && last ? 1 : 0, 1);
        put(0, 2);
        align();
        const unsigned char header[] = {static_cast<unsigned char>(size & 0xFF),
                                        static_cast<unsigned char>(size >> 8),
                                        static_cast<unsigned char>(~size & 0xFF),
                                        static_cast<unsigned char>((~size >> 8) & 0xFF)};
        std::memcpy(at, header, sizeof header);
        at += sizeof header;
        std::memcpy(at, text + from, size);
        at += size;
        from += size;
    } while (from < end);
}

Encoder::Encoder() : state_(std::make_unique<State>()) {}

Encoder::~Encoder() = default;

std::string_view Encoder::run(std::string_view text, End end)
{
    try {
        return state_->run(text, end);
    } catch (const std::bad_alloc&) {
        throw Error(Error::Kind::OutOfMemory);
    }
}

} // namespace sheet
