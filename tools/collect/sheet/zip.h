// A zip archive written from front to back into a sink that cannot seek, as a workbook is one:
// entries deflated whole, or one whose deflated bytes come in parts, deflated on many threads.
#pragma once

#include "tools/collect/sheet/byte_sink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// Without the ZIP64 extensions no size or offset in an archive may pass this. An archive is
// written without them unless it is allowed to pass it: some spreadsheet programs take an
// ordinary workbook that carries them for a damaged one.
inline constexpr std::uint64_t kZipLimit = 0xFFFFFFFF;

// Failures are thrown as Error: TooLarge for an archive that would pass `limit`, unless it may.
// (`limit` is below kZipLimit only in tests, which so write the ZIP64 fields of small archives.)
class ZipWriter {
public:
    explicit ZipWriter(const ByteSink& write, std::uint64_t limit = kZipLimit);

    // Lets the archive pass `limit`, before its first entry: every size and offset past it goes
    // into ZIP64 fields, and each entry whose deflated bytes come in parts is large, its sizes
    // after its data 8 bytes each, since that must be decided before its first byte.
    void allowZip64();

    // An entry of `bytes`, deflated here.
    void add(std::string_view name, std::string_view bytes);

    // An entry whose raw deflate stream follows in any parts, then its CRC-32 and size.
    void begin(std::string_view name);
    void write(std::string_view deflated);
    void end(std::uint32_t crc, std::uint64_t size);

    // The directory of the entries, after which the archive is complete.
    void finish();

private:
    struct Entry {
        std::string name;
        std::uint32_t crc = 0;
        std::uint64_t deflated = 0;
        std::uint64_t size = 0;
        std::uint64_t offset = 0;
        bool described = false; // its sizes follow its data
        bool large = false;     // they take 8 bytes each there, or they pass the limit
    };
    void put(std::string_view bytes);
    void putHeader(const Entry& entry);
    void putDirectoryRecord(std::string& out, const Entry& entry) const;
    void putEnd(std::uint64_t start, std::uint64_t size);

    const ByteSink& write_;
    std::uint64_t limit_;
    bool zip64_ = false;
    std::uint64_t offset_ = 0;
    std::vector<Entry> entries_;
};

} // namespace sheet
