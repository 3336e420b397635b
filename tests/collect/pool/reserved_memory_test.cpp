// Room reserved at once and taken in parts by threads side by side: every part the caller's
// alone, zeroed and aligned to a page, none once the room is taken, and none taken twice.
#include "tools/collect/pool/reserved_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

TEST(ReservedMemory, ThreadsTakePartsOfTheirOwnUntilTheRoomIsTaken)
{
    constexpr std::size_t kRoom = std::size_t{8} << 20;
    constexpr std::size_t kPart = (std::size_t{64} << 10) + 1; // rounded up to pages
    constexpr unsigned kThreads = 8;
    pool::ReservedMemory room(kRoom);
    std::vector<std::vector<char*>> parts(kThreads);
    {
        std::vector<std::jthread> threads;
        for (unsigned t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                while (char* part = room.take(kPart)) {
                    EXPECT_TRUE(std::all_of(part, part + kPart, [](char c) { return c == 0; }));
                    std::fill(part, part + kPart, static_cast<char>('a' + t));
                    parts[t].push_back(part);
                }
            });
        }
    }
    std::vector<std::pair<char*, unsigned>> all;
    for (unsigned t = 0; t < kThreads; ++t) {
        for (char* part : parts[t]) {
            EXPECT_TRUE(room.holds(part));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(part) % 4096, 0u);
            EXPECT_TRUE(std::all_of(part, part + kPart,
                                    [t](char c) { return c == static_cast<char>('a' + t); }));
            all.emplace_back(part, t);
        }
    }
    std::sort(all.begin(), all.end());
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i].first - all[i - 1].first, static_cast<std::ptrdiff_t>(kPart));
    // Parts of whole pages: as many as the room holds, the last page or so left over.
    EXPECT_GE(all.size(), kRoom / (kPart + 4096 * 2));
    EXPECT_EQ(room.take(kPart), nullptr);

    // A part given back is gone from the room for good: what is left of it lies past them all.
    for (const auto& [part, thread] : all)
        room.giveBack(part, kPart);
    const char* after = room.take(1);
    EXPECT_TRUE(after == nullptr || after >= all.back().first + kPart);
    EXPECT_FALSE(room.holds(nullptr));
}

TEST(ReservedMemory, NothingIsTakenOfNoRoom)
{
    pool::ReservedMemory room(0);
    EXPECT_EQ(room.take(1), nullptr);
}

} // namespace
