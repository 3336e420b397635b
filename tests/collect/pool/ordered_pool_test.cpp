// The ordered pool: results in the order of the jobs whatever the threads do, a caller that helps
// while it waits, a window that holds the caller back by count and by bytes, the first failure in
// that order, and cancelling. Jobs that must overlap wait on each other through latches, never on
// a time.
#include "tools/collect/pool/ordered_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

namespace pool {
namespace {

// Latch on a mutex and a condition variable. The C++ library of the Windows build waits in
// Latch through a table of waiters that can miss a count_down() made meanwhile, and the
// waiter then sleeps for ever; the pool itself waits only on condition variables.
class Latch {
public:
    explicit Latch(int count) : count_(count) {}

    void count_down()
    {
        const std::lock_guard lock(mutex_);
        if (--count_ == 0)
            reached_.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex_);
        reached_.wait(lock, [&] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable reached_;
    int count_;
};

std::vector<int> Count(int n)
{
    std::vector<int> numbers(static_cast<std::size_t>(n));
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

TEST(OrderedPool, HandsResultsBackInTheOrderOfTheJobsOnTheCallersThread)
{
    for (const auto& [threads, helping] : {std::pair{0u, Caller::Waits},
                                           {1u, Caller::Waits},
                                           {3u, Caller::Waits},
                                           {8u, Caller::Waits},
                                           {0u, Caller::Helps},
                                           {1u, Caller::Helps},
                                           {3u, Caller::Helps}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads" +
                     (helping == Caller::Helps ? ", the caller helping" : ""));
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<int> taken;
        OrderedPool<int> pool(
            threads, {16},
            [&](int&& result) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                taken.push_back(result);
            },
            {}, helping);
        // Which thread ran the jobs of each worker: one, and the caller's when there are none.
        std::vector<std::atomic<std::thread::id>> workers(pool.workers());
        std::atomic<int> shared{0};
        for (int i = 0; i < 500; ++i) {
            pool.submit([&, i](unsigned worker) {
                std::thread::id none;
                const std::thread::id self = std::this_thread::get_id();
                if (!workers.at(worker).compare_exchange_strong(none, self) && none != self)
                    ++shared;
                // Some jobs take longer, so that later ones are done first.
                if (i % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(20 * (i % 7)));
                return i;
            });
        }
        pool.finish();
        EXPECT_EQ(taken, Count(500));
        EXPECT_EQ(shared, 0);
        if (threads == 0) {
            EXPECT_EQ(workers[0].load(), caller);
        }
        EXPECT_EQ(pool.workers(),
                  std::max(threads, 1u) + (helping == Caller::Helps && threads > 0));
    }
}

// The pool's one thread holds the first job until the caller has run one of the later ones as
// the last worker, which it does only while it waits with the window full.
TEST(OrderedPool, ACallerThatHelpsRunsJobsAsTheLastWorkerWhileTheNextResultIsNotReady)
{
    const std::thread::id caller = std::this_thread::get_id();
    Latch callerRan(1);
    std::atomic<int> ranByCaller{0};
    std::vector<int> taken;
    OrderedPool<int> pool(
        1, {4}, [&](int&& result) { taken.push_back(result); }, {}, Caller::Helps);
    ASSERT_EQ(pool.workers(), 2u);
    for (int i = 0; i < 40; ++i) {
        pool.submit([&, i](unsigned worker) {
            const bool onCaller = std::this_thread::get_id() == caller;
            EXPECT_EQ(worker, onCaller ? 1u : 0u);
            if (onCaller) {
                ++ranByCaller;
                callerRan.count_down();
            } else if (i == 0) {
                callerRan.wait();
            }
            return i;
        });
    }
    pool.finish();
    EXPECT_EQ(taken, Count(40));
    EXPECT_GE(ranByCaller, 1);
}

TEST(OrderedPool, TheWindowHoldsTheCallerBackByCountAndByBytes)
{
    struct Case {
        Window window;
        std::size_t bytes; // of each job's input, and then of its result
        std::size_t most;  // jobs in flight
    };
    const Case cases[] = {
        {{3}, 0, 3},
        {{100, 3000}, 1000, 3},
        {{100, 2500}, 1000, 2},
        {{100, 500}, 1000, 1}, // a job larger than the window goes alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.jobs) + " jobs, " + std::to_string(c.window.bytes) +
                     " bytes");
        int given = 0;
        int taken = 0;
        OrderedPool<int> pool(
            4, c.window, [&](int&& result) { EXPECT_EQ(result, taken++); },
            [&](const int&) { return c.bytes; });
        for (int i = 0; i < 200; ++i) {
            pool.submit([i](unsigned) { return i; }, c.bytes);
            ++given;
            EXPECT_LE(static_cast<std::size_t>(given - taken), c.most);
        }
        pool.finish();
        EXPECT_EQ(taken, 200);
    }
}

// The first job waits until three after it are done; their results fill the window's bytes, so
// no later job starts before they are taken, which they are only once the first is done.
TEST(OrderedPool, NoJobStartsWhileResultsWaitingForAnEarlierOneFillTheBytes)
{
    constexpr std::size_t kResult = 1000;
    Latch laterDone(3);
    std::atomic<bool> firstDone{false};
    std::atomic<int> startedMeanwhile{0};
    std::vector<int> taken;
    OrderedPool<int> pool(
        2, {100, 2 * kResult}, [&](int&& result) { taken.push_back(result); },
        [](const int&) { return kResult; });
    for (int i = 0; i < 10; ++i) {
        pool.submit([&, i](unsigned) {
            if (i == 0) {
                laterDone.wait();
                firstDone = true;
                return i;
            }
            if (!firstDone)
                ++startedMeanwhile;
            if (i <= 3)
                laterDone.count_down();
            return i;
        });
    }
    pool.finish();
    EXPECT_EQ(startedMeanwhile, 3);
    EXPECT_EQ(taken, Count(10));
}

TEST(OrderedPool, TheFirstFailureInTheOrderOfTheJobsWinsAfterTheResultsBeforeIt)
{
    // Job 7 fails first, while job 5 still runs; job 5's failure is the one thrown.
    Latch sevenFailed(1);
    std::vector<int> taken;
    {
        OrderedPool<int> pool(4, {100}, [&](int&& result) { taken.push_back(result); });
        try {
            for (int i = 0; i < 50; ++i) {
                pool.submit([&, i](unsigned) {
                    if (i == 5) {
                        sevenFailed.wait();
                        throw std::runtime_error("5");
                    }
                    if (i == 7) {
                        sevenFailed.count_down();
                        throw std::runtime_error("7");
                    }
                    return i;
                });
            }
            pool.finish();
            ADD_FAILURE() << "no failure thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "5");
        }
        EXPECT_TRUE(pool.cancelled());
    }
    EXPECT_EQ(taken, Count(5));

    // On the caller's thread alike, and a failure of `take` too.
    for (const unsigned threads : {0u, 3u}) {
        taken.clear();
        OrderedPool<int> jobFails(threads, {4}, [&](int&& result) { taken.push_back(result); });
        const auto fail = [&] {
            for (int i = 0; i < 20; ++i) {
                jobFails.submit([i](unsigned) {
                    if (i == 2)
                        throw std::runtime_error("job");
                    return i;
                });
            }
            jobFails.finish();
        };
        EXPECT_THROW(fail(), std::runtime_error) << threads << " threads";
        EXPECT_EQ(taken, Count(2)) << threads << " threads";

        taken.clear();
        OrderedPool<int> takeFails(threads, {4}, [&](int&& result) {
            taken.push_back(result);
            if (result == 3)
                throw std::logic_error("take");
        });
        const auto failTaking = [&] {
            for (int i = 0; i < 20; ++i)
                takeFails.submit([i](unsigned) { return i; });
            takeFails.finish();
        };
        EXPECT_THROW(failTaking(), std::logic_error) << threads << " threads";
        EXPECT_EQ(taken, Count(4)) << threads << " threads";
        EXPECT_TRUE(takeFails.cancelled());
    }
}

TEST(OrderedPool, ACancelledPoolStartsAndHandsBackNothingMore)
{
    for (const unsigned threads : {0u, 3u}) {
        std::vector<int> taken;
        std::atomic<int> ran{0};
        OrderedPool<int> pool(threads, {8}, [&](int&& result) {
            taken.push_back(result);
            if (result == 4)
                pool.cancel();
        });
        for (int i = 0; i < 100; ++i) {
            pool.submit([&, i](unsigned) {
                ++ran;
                return i;
            });
        }
        pool.finish();
        EXPECT_TRUE(pool.cancelled());
        EXPECT_EQ(taken, Count(5)) << threads << " threads";
        // No more than the window past the last one taken was ever given.
        EXPECT_LE(ran, 5 + 8) << threads << " threads";
    }

    // From another thread, while the caller waits for a job that runs.
    Latch cancelled(1);
    OrderedPool<int> waiting(2, {8}, [](int&&) { ADD_FAILURE() << "a result after cancelling"; });
    waiting.submit([&](unsigned) {
        cancelled.wait();
        return 0;
    });
    const std::jthread other([&] {
        waiting.cancel();
        cancelled.count_down();
    });
    waiting.finish();
    EXPECT_TRUE(waiting.cancelled());
}

} // namespace
} // namespace pool
