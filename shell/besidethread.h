// A piece of start-up work run on a thread of its own beside the GUI thread's.
#pragma once

#include <functional>
#include <thread>

namespace shell {

// Runs a job on a thread of its own from construction on, and waits for it at the latest when
// destroyed. The job only makes something ready that the GUI thread would otherwise make when
// first needed, so where no thread can be started nothing runs, and the GUI thread does the work
// itself as it would without this.
class BesideThread {
public:
    explicit BesideThread(const std::function<void()>& job);
    BesideThread() = default;
    ~BesideThread() { wait(); }
    BesideThread(const BesideThread&) = delete;
    BesideThread& operator=(const BesideThread&) = delete;
    BesideThread(BesideThread&&) = default;
    BesideThread& operator=(BesideThread&& other) noexcept
    {
        wait();
        thread_ = std::move(other.thread_);
        return *this;
    }

    // Whether the job runs or ran on its thread.
    bool started() const { return thread_.joinable(); }
    // Waits for the job to end, if it runs.
    void wait()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

} // namespace shell
