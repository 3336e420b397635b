#include "tools/collect/sheet/deflate.h"

#include "tools/collect/pool/ordered_pool.h"
#include "tools/collect/sheet/crc.h"
#include "tools/collect/sheet/encoder.h"

#include <algorithm>
#include <utility>

namespace sheet {

std::string Deflate(std::string_view text)
{
    Encoder encoder;
    return std::string(encoder.run(text, Encoder::End::Final));
}

// A segment deflated, with what the stream's CRC and size need of its text.
struct ParallelDeflate::Segment {
    std::string deflated;
    std::uint32_t crc = 0;
    std::size_t size = 0;
};

// An encoder for each thread, and the pool whose threads deflate the segments: it goes first, so
// that no thread runs when the encoders go.
struct ParallelDeflate::Workers {
    Workers(ParallelDeflate& stream, unsigned threads)
        : encoders(std::make_unique<Encoder[]>(std::max(threads, 1u))),
          // Enough segments in flight that every thread has one and the next two wait, few
          // enough that they take little memory.
          pool(threads, {static_cast<std::size_t>(threads) + 2},
               [&stream](Segment&& segment) { stream.take(std::move(segment)); })
    {}

    std::unique_ptr<Encoder[]> encoders;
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
        flush();
    }
    for (; text.size() >= segment_; text.remove_prefix(segment_))
        submit(std::make_shared<const std::string>(text.substr(0, segment_)));
    // Room for the whole segment at once, so that its text is not moved as it grows.
    pending_.reserve(segment_);
    pending_.assign(text);
}

void ParallelDeflate::write(std::string&& text)
{
    if (text.size() < segment_ / 2) {
        write(std::string_view(text));
        return;
    }
    // What was gathered before goes first, as a segment of its own.
    flush();
    const auto owner = std::make_shared<const std::string>(std::move(text));
    for (std::string_view rest = *owner; !rest.empty();
         rest.remove_prefix(std::min(rest.size(), segment_)))
        submit(owner, rest.substr(0, segment_));
}

void ParallelDeflate::flush()
{
    if (!pending_.empty())
        submit(std::make_shared<const std::string>(std::exchange(pending_, std::string())));
}

void ParallelDeflate::submit(std::shared_ptr<const std::string> text)
{
    const std::string_view all = *text;
    submit(std::move(text), all);
}

void ParallelDeflate::submit(std::shared_ptr<const std::string> owner, std::string_view text)
{
    const std::size_t size = text.size();
    workers_->pool.submit(
        [this, owner = std::move(owner), text](unsigned worker) {
            return Segment{
                std::string(workers_->encoders[worker].run(text, Encoder::End::Boundary)),
                Crc(text), text.size()};
        },
        size);
}

void ParallelDeflate::take(Segment&& segment)
{
    crc_ = CrcJoin(crc_, segment.crc, segment.size);
    size_ += segment.size;
    out_(segment.deflated);
}

void ParallelDeflate::finish()
{
    flush();
    workers_->pool.finish();
    // The final block, empty, after the last segment's boundary.
    static constexpr char kFinal[] = {0x03, 0x00};
    out_(std::string_view(kFinal, sizeof kFinal));
}

} // namespace sheet
