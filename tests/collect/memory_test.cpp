// What the tool's memory follows: the table, not the square of the copies of one passport nor
// the damage in a file. Every allocation of this test program is counted by the operator new
// below, so the figures are exact and the same on every run.
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "tools/collect/collection.h"
#include "tools/collect/read_input.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

struct alignas(std::max_align_t) Header {
    std::size_t size;
};

void* Allocate(std::size_t size)
{
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
    if (header == nullptr)
        throw std::bad_alloc();
    header->size = size;
    const std::size_t now = live += size;
    std::size_t before = peak;
    while (now > before && !peak.compare_exchange_weak(before, now)) {
    }
    return header + 1;
}

void Release(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    Header* header = static_cast<Header*>(pointer) - 1;
    live -= header->size;
    std::free(header);
}

// The most memory that `work` held at once beyond what was held before it.
template <class Work> std::size_t PeakOf(Work&& work)
{
    const std::size_t before = live;
    peak = before;
    work();
    return peak - before;
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    Release(pointer);
}

namespace passport::collect {
namespace {

std::size_t PeakOfTable(std::size_t copies)
{
    const std::string bytes = FormatPassportFile(testing::SamplePassport());
    const std::vector<CollectedFile> files(
        copies, CollectedFile{"in/550000.txt", "550000.txt", ReadPassport(bytes), {}});
    return PeakOf([&] { BuildTable(files); });
}

// Copies of one passport all share its identifier: each row names five of the others and
// counts the rest, and the groups behind that grow with the copies, not with their square.
TEST(Memory, FollowsTheCopiesOfOnePassportLinearly)
{
    const std::size_t thousand = PeakOfTable(1000);
    const std::size_t fourThousand = PeakOfTable(4000);
    EXPECT_LT(fourThousand, 6 * thousand)
        << thousand << " bytes for 1000 copies, " << fourThousand << " for 4000";
}

// Files made as they are read, each with an identifier of its own.
class MadeFiles final : public FileSource {
public:
    explicit MadeFiles(std::size_t files)
    {
        for (std::size_t i = 0; i < files; ++i)
            names_.push_back("in/" + std::to_string(550000 + i % 10000) + ".txt");
    }
    std::size_t size() const override { return names_.size(); }
    const std::string& name(std::size_t index) const override { return names_[index]; }
    CollectedFile read(std::size_t index, ReadContext&) const override
    {
        const std::string bytes =
            FormatPassportFile(testing::SamplePassport(std::to_string(550000 + index % 10000)));
        return {names_[index],
                names_[index].substr(3),
                ReadPassport(bytes),
                {},
                std::hash<std::string>{}(bytes)};
    }

private:
    std::vector<std::string> names_;
};

// Rows written as they are made leave behind what the first reading found of each file, a few
// words, not the row: a quarter of what the table's cells alone would take is far more.
TEST(Memory, WritingRowsAsTheyComeHoldsNoTable)
{
    constexpr std::size_t kFiles = 20000;
    const MadeFiles files(kFiles);
    std::size_t rows = 0;
    const std::size_t used = PeakOf([&] {
        Collection collection(files, {}, ReadingThreads(files.size()));
        collection.stream([&](RowView, RowBatch&) {}, [&](RowBatch&) { return ++rows > 0; });
        EXPECT_EQ(collection.summary().rows, kFiles);
    });
    const std::size_t cells = kFiles * TableColumns().size() * sizeof(std::string);
    EXPECT_LT(used, cells / 4) << used << " bytes";
}

// A file of nothing but stray carriage returns has a problem on each of its five million
// lines; reading it holds its bytes and its lines, not the problems.
TEST(Memory, FollowsTheFileNotItsDamage)
{
    const testing::ScratchDirectory scratch;
    const std::string path = "damaged.txt";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line = "\r\r\n";
        for (std::size_t size = 0; size + line.size() <= kMaxPassportFileSize; size += line.size())
            out << line;
    }
    const std::vector<std::string> arguments{path};
    const Inputs inputs = FindInputs(arguments);
    ASSERT_EQ(inputs.files.size(), 1u);
    CollectedFile file;
    const std::size_t used = PeakOf([&] {
        ReadContext context;
        file = ReadInput(inputs.files[0], inputs.roots, kMaxListedProblems, context);
    });

    EXPECT_EQ(file.read.problems.size(), kMaxListedProblems);
    EXPECT_GT(file.read.omittedProblems, 5'000'000u);
    EXPECT_LT(used, 3 * kMaxPassportFileSize) << used << " bytes";
}

} // namespace
} // namespace passport::collect
