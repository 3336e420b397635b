// Raw deflate streams, as a zip archive holds them: a text deflated whole, or one deflated in
// segments on many threads that join into one stream.
#pragma once

#include "tools/collect/sheet/byte_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sheet {

// `text` deflated whole, as one raw deflate stream. Throws Error(OutOfMemory) when the encoder
// cannot have the memory it needs.
std::string Deflate(std::string_view text);

// Text deflated in segments of at most a fixed number of bytes, each on its own, on `threads`
// threads besides the caller's (none: on the caller's alone). A segment ends on a byte with an
// empty stored block, so that the segments one after the other are a single raw deflate stream;
// where the text is cut depends on its bytes and on the pieces that it is given in alone, never
// on the threads, so the stream is the same for any number of them. The deflated bytes go to
// `out` in order, on the caller's thread.
class ParallelDeflate {
public:
    static constexpr std::size_t kSegment = 1 << 20;

    ParallelDeflate(const ByteSink& out, unsigned threads, std::size_t segment = kSegment);
    ~ParallelDeflate();
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // Text gathered into segments of kSegment bytes.
    void write(std::string_view text);
    // A piece of text that is given up: one of at least half a segment is deflated where it
    // stands, in segments of its own, so that its bytes are not copied; a smaller one is
    // gathered as write() gathers it.
    void write(std::string&& text);
    // The end of the stream; then crc() and size() are those of all the text.
    void finish();
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; }

private:
    struct Segment;
    struct Workers;
    // A segment of `text`, or of the part of it that `owner` holds.
    void submit(std::shared_ptr<const std::string> text);
    void submit(std::shared_ptr<const std::string> owner, std::string_view text);
    void flush();
    void take(Segment&& segment);

    const ByteSink& out_;
    std::size_t segment_;
    std::string pending_;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
    std::unique_ptr<Workers> workers_; // after what they use
};

} // namespace sheet
