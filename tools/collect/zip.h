// A zip archive written from front to back into a sink that cannot seek, as a workbook is one:
// entries deflated whole, or one whose deflated bytes come in parts, deflated on many threads.
#pragma once

#include "passport/atomic_write.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// Without the ZIP64 extensions no size or offset in an archive may pass this, and the archive
// is written without them: some spreadsheet programs take an ordinary workbook that carries them
// for a damaged one.
inline constexpr std::uint64_t kZipLimit = 0xFFFFFFFF;

// Why an archive cannot be written: it would pass kZipLimit.
extern const std::string kZipTooLarge;

// Failures are thrown as SourceFailure, with the reason in words.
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

// Text deflated in segments of a fixed number of bytes, each on its own, on `threads` threads
// besides the caller's (none: on the caller's alone). A segment ends on a byte with an empty
// stored block, so that the segments one after the other are a single raw deflate stream; where
// the text is cut depends on its bytes alone, never on the threads, so the stream is the same
// for any number of them. The deflated bytes go to `out` in order, on the caller's thread.
class ParallelDeflate {
public:
    static constexpr std::size_t kSegment = 1 << 20;

    ParallelDeflate(const ByteSink& out, unsigned threads, std::size_t segment = kSegment);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    void write(std::string_view text);
    // The end of the stream; then crc() and size() are those of all the text.
    void finish();
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; }

private:
    struct Shared;
    void submit(std::string&& segment);
    void emit(bool wait);

    const ByteSink& out_;
    std::size_t segment_;
    std::string pending_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    std::unique_ptr<Shared> shared_;
};

} // namespace passport::collect
