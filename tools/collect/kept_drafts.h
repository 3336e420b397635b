// The drafts of rows that the first reading keeps, so as not to read their files again. Each
// reading thread packs its drafts one after the other into large blocks of its own: a kept draft
// costs no allocation, and the heaps do not grow in small steps for them. The blocks come from
// room reserved at once for all that may be kept, so that a thread taking a block never makes the
// others, filling theirs, wait for the process's mappings to change. A block goes back as soon as
// the second pass has made every row in it.
#pragma once

#include "tools/collect/pool/reserved_memory.h"
#include "tools/collect/table.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace passport::collect {

class KeptDrafts {
public:
    // Places for `files` files and `threads` threads that keep them, about `budget` bytes of
    // drafts in all.
    KeptDrafts(std::size_t files, unsigned threads, std::size_t budget);

    // The bytes that keeping `draft` takes, blocks aside.
    static std::size_t Footprint(const RowDraft& draft);

    // Keeps the draft of file `index`, on thread `thread`: each thread keeps in increasing order
    // of the files, and only it keeps in its blocks.
    void keep(std::size_t index, unsigned thread, const RowDraft& draft);
    bool has(std::size_t index) const { return kept_[index] != nullptr; }
    // The draft kept of file `index`, which is then kept no more; it stays where it is until
    // release() gives back its block.
    DraftView take(std::size_t index);
    // Gives back the blocks that hold drafts of files before `end` alone, once no thread takes
    // them any more.
    void release(std::size_t end);

private:
    // Gives a block back where it came from: the reserved room, or the heap past it.
    struct Free {
        pool::ReservedMemory* room;
        std::size_t size;
        void operator()(char* bytes) const noexcept;
    };
    struct Block {
        std::unique_ptr<char[], Free> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
        std::size_t last = 0; // the last file kept in it
    };
    std::unique_ptr<pool::ReservedMemory> room_; // of the blocks
    std::vector<const char*> kept_;              // by file
    std::vector<std::vector<Block>> blocks_;     // by thread, in the order of their files
};

} // namespace passport::collect
