#include "tools/collect/kept_drafts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace passport::collect {

namespace {

// A thread's blocks begin small, so that a small table takes little, and double up to a size
// at which the C library maps each block of its own and gives it back whole.
constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

// What a kept draft holds besides where its cells end, its cells' text and its status's lines,
// which follow it in that order.
struct Packed {
    std::uint64_t cut = 0;
    std::uint64_t replaced = 0;
    std::uint64_t sheetBytes = 0;
    std::size_t fingerprint = 0;
    std::size_t size = 0;
    std::uint32_t textSize = 0;
    std::uint32_t linesSize = 0;
    std::uint32_t cells = 0;
    std::int32_t identifier = 0;
    bool hasIdentifier = false;
    bool grew = false;
    Status::Counts status;
};
static_assert(sizeof(Packed) % alignof(std::uint32_t) == 0);

constexpr std::size_t kAlignment = alignof(Packed);

std::size_t Aligned(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

} // namespace

KeptDrafts::KeptDrafts(std::size_t files, unsigned threads, std::size_t budget)
    : kept_(files), blocks_(threads)
{
    // Each thread's last block may be part empty, and a draft larger than a block takes one of
    // its own, from the heap once the room is taken.
    if (files > 0 && budget > 0)
        room_ = std::make_unique<pool::ReservedMemory>(budget +
                                                       std::size_t{threads} * 2 * kLargestBlock);
}

void KeptDrafts::Free::operator()(char* bytes) const noexcept
{
    if (room != nullptr && room->holds(bytes))
        room->giveBack(bytes, size);
    else
        delete[] bytes;
}

std::size_t KeptDrafts::Footprint(const RowDraft& draft)
{
    return Aligned(sizeof(Packed) + draft.cells.ends().size_bytes() + draft.cells.all().size() +
                   draft.own.lines().size());
}

void KeptDrafts::keep(std::size_t index, unsigned thread, const RowDraft& draft)
{
    const std::size_t size = Footprint(draft);
    std::vector<Block>& blocks = blocks_[thread];
    if (blocks.empty() || blocks.back().size - blocks.back().used < size) {
        const std::size_t grown =
            blocks.empty() ? kFirstBlock : std::min(2 * blocks.back().size, kLargestBlock);
        Block& block = blocks.emplace_back();
        block.size = std::max(grown, size);
        char* bytes = room_ ? room_->take(block.size) : nullptr;
        block.bytes = {bytes != nullptr ? bytes : new char[block.size], {room_.get(), block.size}};
    }
    Block& block = blocks.back();
    char* to = block.bytes.get() + block.used;
    block.used += size;
    block.last = index;

    const std::string_view text = draft.cells.all();
    const std::string_view lines = draft.own.lines();
    Packed packed;
    packed.cut = draft.cut;
    packed.replaced = draft.replaced;
    packed.sheetBytes = draft.sheetBytes;
    packed.fingerprint = draft.fingerprint;
    packed.size = draft.size;
    packed.textSize = static_cast<std::uint32_t>(text.size());
    packed.linesSize = static_cast<std::uint32_t>(lines.size());
    packed.cells = static_cast<std::uint32_t>(draft.cells.size());
    packed.hasIdentifier = draft.identifier.has_value();
    packed.identifier = draft.identifier.value_or(0);
    packed.grew = draft.grew;
    packed.status = draft.own.counts();
    const std::span<const std::uint32_t> ends = draft.cells.ends();
    std::memcpy(to, &packed, sizeof packed);
    to += sizeof packed;
    std::memcpy(to, ends.data(), ends.size_bytes());
    std::memcpy(to + ends.size_bytes(), text.data(), text.size());
    std::memcpy(to + ends.size_bytes() + text.size(), lines.data(), lines.size());
    kept_[index] = to - sizeof packed;
}

DraftView KeptDrafts::take(std::size_t index)
{
    const char* from = kept_[index];
    kept_[index] = nullptr;
    Packed packed;
    std::memcpy(&packed, from, sizeof packed);
    // Where the cells end is read where it lies: every draft in a block begins at a multiple of
    // its alignment.
    const auto* ends = reinterpret_cast<const std::uint32_t*>(from + sizeof packed);
    const char* text = from + sizeof packed + packed.cells * sizeof *ends;
    return {{text, packed.textSize},
            {ends, packed.cells},
            {text + packed.textSize, packed.linesSize},
            packed.status,
            packed.hasIdentifier ? std::optional(packed.identifier) : std::nullopt,
            packed.cut,
            packed.replaced,
            packed.fingerprint,
            packed.grew};
}

void KeptDrafts::release(std::size_t end)
{
    for (std::vector<Block>& blocks : blocks_) {
        const auto done =
            std::ranges::find_if(blocks, [end](const Block& b) { return b.last >= end; });
        blocks.erase(blocks.begin(), done);
    }
}

} // namespace passport::collect
