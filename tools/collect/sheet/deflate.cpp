#include "tools/collect/sheet/deflate.h"

#include "tools/collect/pool/ordered_pool.h"
#include "tools/collect/sheet/error.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <zlib.h>

namespace sheet {

namespace {

// Of a sheet's XML, level 3 keeps nine tenths of what zlib's default level 6 saves, in little
// more than a quarter of its time.
constexpr int kLevel = 3;

// One zlib stream, made once and reset for every text, that deflates texts as raw deflate.
class Deflater {
public:
    Deflater()
        : ok_(deflateInit2(&z_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK)
    {}
    ~Deflater()
    {
        if (ok_)
            deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `text` deflated, ending in a final block (Z_FINISH) or on a byte boundary (Z_SYNC_FLUSH).
    std::string run(std::string_view text, int flush)
    {
        if (!ok_ || deflateReset(&z_) != Z_OK || text.size() > std::numeric_limits<uInt>::max() / 2)
            throw Error(Error::Kind::OutOfMemory);
        // Into room kept from text to text, which is far more than most texts take once
        // deflated: only what they take is copied out of it.
        out_.resize(std::max<std::size_t>(out_.size(),
                                          deflateBound(&z_, static_cast<uLong>(text.size())) + 16));
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z_.avail_in = static_cast<uInt>(text.size());
        std::size_t used = 0;
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(out_.data() + used);
            z_.avail_out = static_cast<uInt>(out_.size() - used);
            const int result = deflate(&z_, flush);
            used = out_.size() - z_.avail_out;
            if (result == Z_STREAM_ERROR)
                throw Error(Error::Kind::OutOfMemory);
            if (z_.avail_out != 0 && (flush != Z_FINISH || result == Z_STREAM_END))
                break;
            out_.resize(out_.size() * 2);
        }
        return out_.substr(0, used);
    }

private:
    z_stream z_{};
    bool ok_;
    std::string out_;
};

} // namespace

std::string Deflate(std::string_view text)
{
    Deflater deflater;
    return deflater.run(text, Z_FINISH);
}

std::uint32_t Crc(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A segment deflated, with what the stream's CRC and size need of its text.
struct ParallelDeflate::Segment {
    std::string deflated;
    std::uint32_t crc = 0;
    std::size_t size = 0;
};

// A zlib stream for each thread, and the pool whose threads deflate the segments: it goes first,
// so that no thread runs when the streams go.
struct ParallelDeflate::Workers {
    Workers(ParallelDeflate& stream, unsigned threads)
        : deflaters(std::make_unique<Deflater[]>(std::max(threads, 1u))),
          // Enough segments in flight that every thread has one and the next two wait, few
          // enough that they take little memory.
          pool(threads, {static_cast<std::size_t>(threads) + 2},
               [&stream](Segment&& segment) { stream.take(std::move(segment)); })
    {}

    std::unique_ptr<Deflater[]> deflaters;
    pool::OrderedPool<Segment> pool;
};

ParallelDeflate::ParallelDeflate(const ByteSink& out, unsigned threads, std::size_t segment)
    : out_(out), segment_(segment), workers_(std::make_unique<Workers>(*this, threads))
{}

ParallelDeflate::~ParallelDeflate() = default;

void ParallelDeflate::write(std::string_view text)
{
    if (!pending_.empty()) {
        const std::size_t part = std::min(text.size(), segment_ - pending_.size());
        pending_.append(text.substr(0, part));
        text.remove_prefix(part);
        if (pending_.size() < segment_)
            return;
        submit(std::exchange(pending_, std::string()));
    }
    for (; text.size() >= segment_; text.remove_prefix(segment_))
        submit(std::string(text.substr(0, segment_)));
    // Room for the whole segment at once, so that its text is not moved as it grows.
    pending_.reserve(segment_);
    pending_.assign(text);
}

void ParallelDeflate::submit(std::string&& text)
{
    const std::size_t size = text.size();
    workers_->pool.submit(
        [this, text = std::move(text)](unsigned worker) {
            return Segment{workers_->deflaters[worker].run(text, Z_SYNC_FLUSH), Crc(text),
                           text.size()};
        },
        size);
}

void ParallelDeflate::take(Segment&& segment)
{
    crc_ = static_cast<std::uint32_t>(
        crc32_combine(crc_, segment.crc, static_cast<z_off_t>(segment.size)));
    size_ += segment.size;
    out_(segment.deflated);
}

void ParallelDeflate::finish()
{
    if (!pending_.empty())
        submit(std::exchange(pending_, std::string()));
    workers_->pool.finish();
    // The final block, empty, after the last segment's boundary.
    static constexpr char kFinal[] = {0x03, 0x00};
    out_(std::string_view(kFinal, sizeof kFinal));
}

} // namespace sheet
