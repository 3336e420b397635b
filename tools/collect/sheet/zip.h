// A zip archive written from front to back into a sink that cannot seek, as a workbook is one:
// entries deflated whole, or one whose deflated bytes come in parts, deflated on many threads.
#pragma once

#include "tools/collect/sheet/byte_sink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// Without the ZIP64 extensions no size or offset in an archive may pass this, and the archive
// is written without them: some spreadsheet programs take an ordinary workbook that carries them
// for a damaged one.
inline constexpr std::uint64_t kZipLimit = 0xFFFFFFFF;

// Failures are thrown as Error: TooLarge for an archive that would pass `limit`.
class ZipWriter {
public:
    explicit ZipWriter(const ByteSink& write, std::uint64_t limit = kZipLimit);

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
    };
    void put(std::string_view bytes);
    static void putSharedFields(std::string& out, const Entry& entry);
    void putHeader(const Entry& entry);

    const ByteSink& write_;
    std::uint64_t limit_;
    std::uint64_t offset_ = 0;
    std::vector<Entry> entries_;
};

} // namespace sheet
