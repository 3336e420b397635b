// Jobs run on a few threads, and their results handed back on the caller's thread in the order
// in which the jobs were given, while a window bounded by count and by bytes holds back the
// caller from giving more than the consumer keeps up with.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pool {

// What may be in flight at once: jobs given and their results not yet handed back, and the bytes
// that they hold, a job's input until it is done and then its result. A job is given only while
// its input fits, and starts only while the bytes held do, so that results that wait for one
// before them cannot pile up: what is held stays within the bytes and the results of the jobs
// that run. The next job to hand back is always let in and started, however many bytes it
// holds, so that the pool always moves on.
struct Window {
    std::size_t jobs = 1;
    std::size_t bytes = SIZE_MAX;
};

// What the caller's thread does while it waits for the next result to hand back: only wait, or
// run jobs that no thread has taken yet, as one worker more. A caller whose taking costs less
// than making the results thus keeps its core busy, and the pool needs one thread fewer beside
// it: on few cores, the caller then never waits for a core that a worker holds while the workers
// wait for its taking.
enum class Caller { Waits, Helps };

// The results of one job after another, made on `threads` threads and taken in the order of the
// jobs. The first failure in that order wins: once a job throws, no later job starts, the
// results before it are still handed back, and then its exception is thrown on the caller's
// thread; the same goes for a failure of `take`. Everything but cancel() belongs to the thread
// that made the pool.
template <class Result> class OrderedPool {
public:
    // Runs on a pool thread; `worker` (0 to workers() - 1) tells which, so that each thread can
    // keep state of its own in a vector the caller holds.
    using Job = std::function<Result(unsigned worker)>;
    // Takes each result, on the caller's thread, in the order of the jobs.
    using Take = std::function<void(Result&& result)>;
    // The bytes that a result holds until it is taken.
    using Weigh = std::function<std::size_t(const Result& result)>;

    // With no threads, each job runs on the caller's thread as it is given, and is taken at
    // once. std::system_error when a thread cannot start, after those that did have stopped.
    OrderedPool(unsigned threads, Window window, Take take, Weigh weigh = {},
                Caller caller = Caller::Waits)
        : window_(window), take_(std::move(take)), weigh_(std::move(weigh)),
          helps_(caller == Caller::Helps && threads > 0), callerWorker_(threads)
    {
        try {
            for (unsigned worker = 0; worker < threads; ++worker)
                threads_.emplace_back([this, worker] { work(worker); });
        } catch (...) {
            stop();
            throw;
        }
    }

    // Cancels, and waits for the jobs that run.
    ~OrderedPool() { stop(); }

    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // How many threads the jobs may name, and so how much per-thread state they need. A caller
    // that helps is the last of them.
    unsigned workers() const
    {
        return threads_.empty() ? 1 : static_cast<unsigned>(threads_.size()) + (helps_ ? 1 : 0);
    }

    // Gives the next job, whose input holds `bytes`. Hands back the results that are ready, and
    // while the window is full waits for room, handing back each result as its turn comes.
    void submit(Job job, std::size_t bytes = 0)
    {
        if (threads_.empty()) {
            if (!cancelled())
                hand(run(job, 0));
            return;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            if (cancelled_)
                return;
            if (!slots_.empty() && slots_.front().done) {
                handFront(lock);
                continue;
            }
            if (slots_.empty() || (slots_.size() < window_.jobs && fits(bytes)))
                break;
            if (!helped(lock))
                done_.wait(lock);
        }
        Slot& slot = slots_.emplace_back();
        slot.job = std::move(job);
        slot.bytes = bytes;
        held_ += bytes;
        lock.unlock();
        work_.notify_one();
    }

    // Waits for every job given and hands back every result.
    void finish()
    {
        std::unique_lock lock(mutex_);
        while (!cancelled_ && !slots_.empty()) {
            if (slots_.front().done)
                handFront(lock);
            else if (!helped(lock))
                done_.wait(lock);
        }
    }

    // From any thread, `take` among them: no job starts any more, no result is handed back, and
    // submit() and finish() return at once. Jobs that run already run to their end.
    void cancel()
    {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
            // Jobs that no thread took yet, with their inputs, go now. A deque keeps the other
            // elements in place when its end is erased, and threads hold those that run.
            for (auto slot = slots_.begin() + static_cast<std::ptrdiff_t>(started_);
                 slot != slots_.end(); ++slot)
                held_ -= slot->bytes;
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(started_), slots_.end());
        }
        work_.notify_all();
        done_.notify_all();
    }

    bool cancelled() const
    {
        const std::lock_guard lock(mutex_);
        return cancelled_;
    }

private:
    struct Slot {
        Job job;
        std::size_t bytes = 0; // of its input until it is done, then of its result
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };

    void work(unsigned worker)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || (!stopped() && mayStart()); });
            if (stopping_)
                return;
            runNext(lock, worker);
        }
    }

    // Runs the next job that no thread took, as `worker`, with the lock released meanwhile.
    void runNext(std::unique_lock<std::mutex>& lock, unsigned worker)
    {
        Slot& slot = slots_[started_++];
        Job job = std::move(slot.job);
        lock.unlock();
        std::optional<Result> result;
        std::exception_ptr failure;
        std::size_t bytes = 0;
        try {
            result.emplace(job(worker));
            if (weigh_)
                bytes = weigh_(*result);
        } catch (...) {
            failure = std::current_exception();
        }
        job = nullptr; // what it holds goes outside the lock
        lock.lock();
        const bool wasFull = !fits(0);
        held_ = held_ - slot.bytes + bytes;
        slot.bytes = bytes;
        slot.result = std::move(result);
        slot.failure = failure;
        slot.done = true;
        failed_ = failed_ || failure != nullptr;
        // A result smaller than its input may leave room for jobs held back by the bytes.
        if (wasFull && !stopped() && mayStart())
            work_.notify_all();
        done_.notify_all();
    }

    // On the caller's thread, which would wait for the front result: runs a job that no thread
    // took, when it helps and one may start; false when it did not.
    bool helped(std::unique_lock<std::mutex>& lock)
    {
        if (!helps_ || stopped() || !mayStart())
            return false;
        runNext(lock, callerWorker_);
        return true;
    }

    // No job starts: the pool was cancelled, or a job failed.
    bool stopped() const { return cancelled_ || failed_; }

    // Whether `bytes` more fit in the window's bytes beside those held.
    bool fits(std::size_t bytes) const
    {
        return held_ <= window_.bytes && bytes <= window_.bytes - held_;
    }

    // The next job may start: there is one, and the bytes held leave room for its result, or
    // it is the next to hand back.
    bool mayStart() const { return started_ < slots_.size() && (started_ == 0 || fits(0)); }

    // Hands back the front slot, which is done, with the lock released meanwhile.
    void handFront(std::unique_lock<std::mutex>& lock)
    {
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        --started_;
        const bool wasFull = !fits(0);
        held_ -= slot.bytes;
        // Jobs held back by the bytes may start now that these are free, or now that one of
        // them is the next to hand back.
        const bool wake = wasFull && mayStart();
        lock.unlock();
        if (wake)
            work_.notify_all();
        if (slot.failure) {
            cancel();
            std::rethrow_exception(slot.failure);
        }
        hand(std::move(*slot.result));
        lock.lock();
    }

    // A job on the caller's thread.
    Result run(const Job& job, unsigned worker)
    {
        try {
            return job(worker);
        } catch (...) {
            cancel();
            throw;
        }
    }

    void hand(Result&& result)
    {
        try {
            take_(std::move(result));
        } catch (...) {
            cancel();
            throw;
        }
    }

    void stop()
    {
        cancel();
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        threads_.clear(); // joins
    }

    const Window window_;
    const Take take_;
    const Weigh weigh_;
    const bool helps_;
    const unsigned callerWorker_;

    mutable std::mutex mutex_;
    std::condition_variable work_; // a job came, or the pool stops
    std::condition_variable done_; // a job is done, or the pool was cancelled
    std::deque<Slot> slots_;       // given and not handed back, in order
    std::size_t started_ = 0;      // slots from the front that a thread took
    std::size_t held_ = 0;         // bytes of the slots
    bool failed_ = false;
    bool cancelled_ = false;
    bool stopping_ = false;
    std::vector<std::jthread> threads_;
};

} // namespace pool
