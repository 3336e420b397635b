// Memory for many large parts that threads take side by side, reserved from the system at once:
// taking a part then changes no mapping of the process, so that the threads that fill the parts
// taken before never wait for the one that takes the next. A part's pages come with its first
// use, and go back to the system as soon as the part is given back.
#pragma once

#include <atomic>
#include <cstddef>

namespace pool {

class ReservedMemory {
public:
    // Room for `bytes` at most; none where the system refuses to reserve it.
    explicit ReservedMemory(std::size_t bytes);
    ~ReservedMemory();
    ReservedMemory(const ReservedMemory&) = delete;
    ReservedMemory& operator=(const ReservedMemory&) = delete;

    // A part of at least `bytes`, zeroed, aligned to a page; null once the room is taken, which
    // the caller then finds elsewhere. Any thread may take one.
    char* take(std::size_t bytes);
    // Gives back the pages of a part that take() gave for `bytes`: its room is not taken again.
    void giveBack(char* part, std::size_t bytes) noexcept;
    // Whether `part` came from take().
    bool holds(const char* part) const
    {
        return base_ != nullptr && part >= base_ && part < base_ + size_;
    }

private:
    std::size_t pageRounded(std::size_t bytes) const;

    char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t page_ = 4096;
    std::atomic<std::size_t> used_{0};
};

} // namespace pool
