// Benchmark of the workbook's deflate encoder and its CRC on one thread, against zlib in the same
// rounds: the sheet's XML of 20,000 generated passports as passport-collect writes it, deflated
// in segments of 1 MB as the tool cuts them. Goals: the encoder in at most 1/1.6 of the time of
// zlib's level 3 (the floor: the level that the workbook had before), its output at most 1.3
// times as large; the CRC in at most the time of zlib's crc32. Medians of per-round ratios.
#include "collect_runs.h"
#include "tools/collect/sheet/crc.h"
#include "tools/collect/sheet/encoder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using namespace bench;

constexpr int kPassports = 20000;
constexpr int kRounds = 7;
// Zlib and Ours both cut the text at this step, 1,048,576 bytes, so their total sizes can be
// compared.
constexpr std::size_t kSegment = 1 << 20;
// A ratio of times, so lower is better: 1 / 1.6 is 0.625, and a median of exactly 0.625 still
// meets it.
constexpr double kSpeedGoal = 1 / 1.6;
constexpr double kSizeGoal = 1.3;
constexpr double kCrcGoal = 1.0;

// The steady clock keeps adjustments of the system time out of the figure. The work returns
// nothing, so callers carry results out through captured variables.
double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The sheet's XML out of a workbook, inflated by zlib from the entry's local header on.
std::string SheetOf(const std::string& zip)
{
    static const std::string kName = "xl/worksheets/sheet1.xml";
    // The first place where the name stands is taken to be the local header's: in a zip that
    // header comes before the central directory, which repeats the name. The header's fixed part
    // of 30 bytes lies just before the name.
    const std::size_t name = zip.find(kName);
    if (name == std::string::npos || name < 30)
        return {};
    const std::size_t header = name - 30;
    const auto get16 = [&](std::size_t at) {
        // Zip numbers are little-endian. Going through unsigned char keeps bytes from 0x80 up from
        // turning negative and spoiling the upper bits.
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    // The lengths of the name and of the extra field stand at offsets 26 and 28. This name has 24
    // bytes, so without an extra field the data begin 54 bytes after the header's start.
    const std::size_t data = header + 30 + get16(header + 26) + get16(header + 28);
    z_stream z{};
    // Negative window bits select raw deflate: a zip entry carries no zlib header or checksum.
    inflateInit2(&z, -MAX_WBITS);
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    // The input runs to the end of the zip, past this entry. That does no harm, since inflate
    // stops by itself after the stream's final block, and the compressed size need not be known.
    z.avail_in = static_cast<uInt>(zip.size() - data);
    int result = Z_OK;
    while (result == Z_OK) {
        out.resize(out.size() + (16 << 20));
        // The pointer is set anew on each turn because resize may have moved the string; total_out
        // is where the last turn stopped.
        z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        result = inflate(&z, Z_NO_FLUSH);
    }
    // Only a stream that reached its end counts. A broken or cut one gives an empty string, which
    // main takes as having no sheet.
    out.resize(result == Z_STREAM_END ? z.total_out : 0);
    inflateEnd(&z);
    return out;
}

// Returns the sum of the compressed sizes; each segment overwrites the output of the one before.
std::size_t Zlib(const std::string& text, int level)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Twice a segment leaves room for data that do not shrink, so a single call of deflate takes
    // in a whole segment.
    std::vector<unsigned char> out(2 * kSegment);
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size(); at += kSegment) {
        // A reset drops the history, so no segment refers back to an earlier one, but keeps the
        // allocated state for the next.
        deflateReset(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        z.avail_in = static_cast<uInt>(std::min(kSegment, text.size() - at));
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        // A sync flush ends on a byte boundary without a final block, so that such segments could
        // be joined into one stream.
        deflate(&z, Z_SYNC_FLUSH);
        size += out.size() - z.avail_out;
    }
    deflateEnd(&z);
    return size;
}

// One encoder serves all segments, and its construction falls within the measured time, as
// deflateInit2 does in Zlib. The last segment may be shorter: substr clips it.
std::size_t Ours(const std::string& text)
{
    sheet::Encoder encoder;
    std::size_t size = 0;
    for (std::size_t at = 0; at < text.size(); at += kSegment)
        size +=
            encoder.run(std::string_view(text).substr(at, kSegment), sheet::Encoder::End::Boundary)
                .size();
    return size;
}

} // namespace

int main()
{
    // The process id keeps runs at the same time out of each other's folders.
    const fs::path work = fs::temp_directory_path() / ("bench_deflate_" + std::to_string(getpid()));
    fs::create_directories(work);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    WritePassports(work / "folders", 1, kPassports);
    const fs::path book = work / "table.xlsx";
    const bool collected = Collect(work / "folders", book, AllCpus()).ok;
    std::ifstream in(book, std::ios::binary);
    const std::string text = SheetOf({std::istreambuf_iterator<char>(in), {}});
    // The text is in memory by now, so the folder can go before the check below, and the failing
    // path leaves nothing behind either.
    fs::remove_all(work);
    if (!collected || text.empty()) {
        std::printf("no sheet to deflate\n");
        return 1;
    }
    std::printf("the sheet of %d passports: %.1f MB of XML, in segments of 1 MB, one thread; "
                "load %.1f\n",
                kPassports, static_cast<double>(text.size()) / 1e6, Load());

    // Places 0 to 4 are the encoder, zlib level 1, zlib level 3, our CRC and zlib's, the same
    // order as in the switch and in names below. The first three also have a place in sizes.
    std::vector<double> seconds[5], speed, size, crc;
    std::size_t sizes[3] = {};
    for (int round = 0; round < kRounds; ++round) {
        double s[5] = {};
        std::uint32_t crcs[2] = {};
        // The order rotates, so that no one always comes on the cache that another left.
        for (int step = 0; step < 5; ++step) {
            // Round 0 runs 0, 1, 2, 3, 4 and round 1 runs 1, 2, 3, 4, 0.
            switch ((round + step) % 5) {
            case 0:
                s[0] = Seconds([&] { sizes[0] = Ours(text); });
                break;
            case 1:
                s[1] = Seconds([&] { sizes[1] = Zlib(text, 1); });
                break;
            case 2:
                s[2] = Seconds([&] { sizes[2] = Zlib(text, 3); });
                break;
            case 3:
                s[3] = Seconds([&] { crcs[0] = sheet::Crc(text); });
                break;
            default:
                s[4] = Seconds([&] {
                    crcs[1] = static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                              static_cast<uInt>(text.size())));
                });
                break;
            }
        }
        // A fast but wrong CRC must not pass, so a difference ends the benchmark before any figure
        // is printed.
        if (crcs[0] != crcs[1]) {
            std::printf("the CRCs differ\n");
            return 1;
        }
        for (int k = 0; k < 5; ++k)
            seconds[k].push_back(s[k]);
        // Dividing within the round lets a slow spell of the machine weigh on both sides: 0.05 s
        // against 0.10 s gives 0.5, twice as fast.
        speed.push_back(s[0] / s[2]);
        crc.push_back(s[3] / s[4]);
        size.push_back(static_cast<double>(sizes[0]) / static_cast<double>(sizes[2]));
    }
    const double mb = static_cast<double>(text.size()) / 1e6;
    const char* const names[] = {"encoder", "zlib level 1", "zlib level 3 (floor)", "CRC",
                                 "zlib crc32 (floor)"};
    for (int k = 0; k < 5; ++k) {
        const Spread spread = SpreadOf(seconds[k]);
        std::printf("%-22s median %.3f s (min %.3f, max %.3f), %.0f MB/s", names[k], spread.median,
                    spread.min, spread.max, mb / spread.median);
        if (k < 3)
            std::printf(", %.2f MB", static_cast<double>(sizes[k]) / 1e6);
        std::printf("\n");
    }
    std::printf("%d rounds, medians of per-round ratios\n", kRounds);
    const double speedRatio = Median(speed);
    const double sizeRatio = Median(size);
    const double crcRatio = Median(crc);
    std::printf("encoder time to zlib level 3: %.2f (%.2f times as fast), goal <= %.3f: %s\n",
                speedRatio, 1 / speedRatio, kSpeedGoal, Verdict(speedRatio <= kSpeedGoal));
    std::printf("encoder size to zlib level 3: %.3f, goal <= %.1f: %s\n", sizeRatio, kSizeGoal,
                Verdict(sizeRatio <= kSizeGoal));
    std::printf("CRC time to zlib's crc32: %.2f, goal <= %.1f: %s\n", crcRatio, kCrcGoal,
                Verdict(crcRatio <= kCrcGoal));
    // The exit code is 0 only when all three goals are met.
    return speedRatio <= kSpeedGoal && sizeRatio <= kSizeGoal && crcRatio <= kCrcGoal ? 0 : 1;
}
