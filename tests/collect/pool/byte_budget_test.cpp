// The memory budget of threads: what they hold together never passes it, but for one thread
// alone, which goes whatever it asks.
#include "tools/collect/pool/byte_budget.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace pool {
namespace {

TEST(ByteBudget, HoldersStayWithinItAndOneAloneMayPassIt)
{
    constexpr std::size_t kBudget = 100;
    ByteBudget budget(kBudget);
    std::atomic<std::size_t> held{0};
    std::atomic<int> alone{0}; // takes that passed the budget
    std::atomic<bool> within{true};
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < 2000; ++i) {
                // Mostly small, now and then more than all of it.
                const std::size_t bytes = (i + t) % 97 == 0 ? 3 * kBudget : 1 + (i * 7 + t) % 40;
                budget.take(bytes);
                const std::size_t now = held += bytes;
                if (now > kBudget) {
                    if (now != bytes)
                        within = false;
                    ++alone;
                }
                held -= bytes;
                budget.give(bytes);
            }
        });
    }
    threads.clear();
    EXPECT_TRUE(within) << "threads held more than the budget together";
    EXPECT_GT(alone, 0);
    EXPECT_EQ(budget.held(), 0u);
}

} // namespace
} // namespace pool
