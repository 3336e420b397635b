// Memory that threads take before they use it and give back afterwards, so that jobs whose size
// shows only once they run, large files among small ones, do not all grow at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace pool {

// A thread that takes bytes waits while they do not fit beside those that other threads hold,
// but never while nobody holds any: what asks for more than the whole budget still goes, alone.
// A thread holds its bytes while it works and waits on nothing else meanwhile, so that the
// holders always give back.
class ByteBudget {
public:
    explicit ByteBudget(std::size_t bytes) : bytes_(bytes) {}
    ByteBudget(const ByteBudget&) = delete;
    ByteBudget& operator=(const ByteBudget&) = delete;

    void take(std::size_t bytes)
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock,
                    [&] { return held_ == 0 || (held_ <= bytes_ && bytes <= bytes_ - held_); });
        held_ += bytes;
    }

    void give(std::size_t bytes)
    {
        {
            const std::lock_guard lock(mutex_);
            held_ -= bytes;
        }
        freed_.notify_all();
    }

    std::size_t held() const
    {
        const std::lock_guard lock(mutex_);
        return held_;
    }

private:
    const std::size_t bytes_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t held_ = 0;
};

} // namespace pool
