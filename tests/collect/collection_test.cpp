// The two readings on many threads: rows in the table's order whatever the threads do, files
// that share an identifier found across the whole table, a file that changes between the
// readings, and a reading that fails or is stopped.
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "tools/collect/collection.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

namespace passport::collect {
namespace {

constexpr std::size_t kStatus = 1;
constexpr std::size_t kTitle = 3;

// Passports made as they are read: file i has the identifier 550000 + i % `distinct` and is
// named after it in folder i. Some reads give way to other threads, so that batches are finished
// out of order.
class MadeFiles final : public FileSource {
public:
    MadeFiles(std::size_t files, std::size_t distinct)
        : distinct_(distinct), reads_(std::make_unique<std::atomic<int>[]>(files))
    {
        for (std::size_t i = 0; i < files; ++i)
            names_.push_back("f" + std::to_string(i) + "/" + identifier(i) + ".txt");
    }

    // The second reading of file `index` finds `change` done to its passport.
    std::size_t changed = SIZE_MAX;
    std::function<void(TPassport&)> change;
    // The second reading of file `index` fails.
    std::size_t failing = SIZE_MAX;

    std::size_t size() const override { return names_.size(); }
    int reads(std::size_t index) const { return reads_[index]; }
    const std::string& name(std::size_t index) const override { return names_[index]; }
    CollectedFile read(std::size_t index, ReadContext&) const override
    {
        const bool second = reads_[index]++ > 0;
        if (second && index == failing)
            throw std::runtime_error("read failed");
        if (index % 7 == 0)
            std::this_thread::yield();
        TPassport p = testing::SamplePassport(identifier(index));
        if (second && index == changed)
            change(p);
        const std::string bytes = FormatPassportFile(p);
        return {names_[index],
                identifier(index) + ".txt",
                ReadPassport(bytes),
                {},
                std::hash<std::string>{}(bytes)};
    }

private:
    std::string identifier(std::size_t index) const
    {
        return std::to_string(550000 + index % distinct_);
    }

    std::size_t distinct_;
    std::vector<std::string> names_;
    std::unique_ptr<std::atomic<int>[]> reads_;
};

struct Streamed {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::size_t> firsts; // of the batches, as they were taken
};

Streamed Stream(Collection& collection)
{
    Streamed out;
    collection.stream(
        [](RowView row, RowBatch& batch) { batch.rows.emplace_back(row.begin(), row.end()); },
        [&](RowBatch& batch) {
            out.firsts.push_back(batch.first);
            for (std::vector<std::string>& row : batch.rows)
                out.rows.push_back(std::move(row));
            return true;
        });
    return out;
}

// Each identifier in three files, a thousand rows apart, so that the files of one number are
// read by different threads in both readings.
TEST(Collection, RowsComeInTheTableOrderAndNameFilesOfTheSameNumberAnywhere)
{
    const MadeFiles files(3000, 1000);
    Collection collection(files, {}, ReadingThreads(files.size()));
    const Streamed out = Stream(collection);

    ASSERT_EQ(out.rows.size(), 3000u);
    for (std::size_t i = 0; i < out.rows.size(); ++i)
        ASSERT_EQ(out.rows[i][0], files.name(i)) << "row " << i;
    for (std::size_t b = 1; b < out.firsts.size(); ++b)
        EXPECT_LT(out.firsts[b - 1], out.firsts[b]);
    EXPECT_EQ(out.rows[0][kStatus],
              "тот же идентификатор (550000), что в файлах f1000/550000.txt, f2000/550000.txt");
    EXPECT_EQ(out.rows[2999][kStatus],
              "тот же идентификатор (550999), что в файлах f999/550999.txt, f1999/550999.txt");
    const TableSummary summary = collection.summary();
    EXPECT_EQ(summary.rowsWithProblems, 3000u);
    EXPECT_EQ(summary.firstWithProblems.front(), "f0/550000.txt");
}

// The row shows what the second reading found, and says that the file changed: the files of
// the same number were found in the first one.
TEST(Collection, AFileChangedBetweenTheReadingsSaysSo)
{
    struct Case {
        const char* what;
        std::function<void(TPassport&)> change;
        std::string title;
        bool stillShared;
    };
    const Case cases[] = {
        {"another title", [](TPassport& p) { p.Title = "Другое"_cp1251; }, "Другое", true},
        {"another identifier", [](TPassport& p) { p.ID = "551234"; }, "Модель ветряной мельницы",
         false},
    };
    for (const Case& c : cases) {
        MadeFiles files(200, 100);
        files.changed = 150;
        files.change = c.change;
        Collection collection(files, {}, ReadingThreads(files.size()));
        const Streamed out = Stream(collection);

        const std::string& status = out.rows[150][kStatus];
        EXPECT_EQ(out.rows[150][kTitle], c.title) << c.what;
        EXPECT_TRUE(status.ends_with(kChangedWhileCollected)) << c.what << ": " << status;
        EXPECT_EQ(status.starts_with("тот же идентификатор (550050), что в файле f50/550050.txt"),
                  c.stillShared)
            << c.what << ": " << status;
        // The other file of the number still names it, as the first reading found it.
        EXPECT_EQ(out.rows[50][kStatus],
                  "тот же идентификатор (550050), что в файле f150/550050.txt");
        for (std::size_t i = 0; i < out.rows.size(); ++i) {
            if (i != 150) {
                EXPECT_EQ(out.rows[i][kStatus].find("изменился"), std::string::npos) << i;
            }
        }
    }
}

// Within the memory that it may keep, the first reading keeps the rows' drafts and no file is read
// twice; past it, the files whose drafts did not fit are read again, and the table is the same.
TEST(Collection, FilesAreReadOnceWithinTheBudgetAndTheRestTwice)
{
    struct Case {
        const char* what;
        std::size_t keep;
        bool measure;
    };
    const MadeFiles twice(600, 300);
    Collection reference(twice, {0, true, 0}, ReadingThreads(twice.size()));
    const Streamed expected = Stream(reference);
    for (std::size_t i = 0; i < twice.size(); ++i)
        ASSERT_EQ(twice.reads(i), 2) << i;

    for (const Case& c : {Case{"all kept", SIZE_MAX, true}, Case{"all kept, CSV", SIZE_MAX, false},
                          Case{"a third kept", 0, true}}) {
        const MadeFiles files(600, 300);
        std::size_t keep = c.keep;
        if (keep == 0) {
            // A third of what all of them take.
            Collection all(files, {0, true, SIZE_MAX}, ReadingThreads(files.size()));
            keep = all.keptBytes() / 3;
        }
        const MadeFiles counted(600, 300);
        Collection collection(counted, {0, c.measure, keep}, ReadingThreads(counted.size()));
        const Streamed out = Stream(collection);
        EXPECT_EQ(out.rows, expected.rows) << c.what;
        EXPECT_LE(collection.keptBytes(), keep) << c.what;
        std::size_t once = 0;
        for (std::size_t i = 0; i < counted.size(); ++i) {
            EXPECT_LE(counted.reads(i), 2) << c.what << ": " << i;
            once += counted.reads(i) == 1;
        }
        EXPECT_EQ(once, collection.keptRows()) << c.what;
        if (c.keep == SIZE_MAX) {
            EXPECT_EQ(once, counted.size()) << c.what;
        } else {
            EXPECT_GT(once, counted.size() / 5) << c.what;
            EXPECT_LT(once, counted.size() / 2) << c.what;
        }
    }
}

// Files on the disk, half of whose drafts the first reading keeps: a file that it does not keep
// is read again and says that it changed when it did, and only then.
TEST(Collection, AFileOnTheDiskThatIsReadAgainTellsWhetherItChanged)
{
    constexpr std::size_t kFiles = 300;
    const testing::ScratchDirectory scratch;
    const auto write = [](std::string_view title) {
        for (std::size_t i = 0; i < kFiles; ++i) {
            TPassport p = testing::SamplePassport(std::to_string(550000 + i));
            p.Title = title;
            std::ofstream(PassportFileName(p), std::ios::binary) << FormatPassportFile(p);
        }
    };
    write("Модель"_cp1251);
    const std::vector<std::string> arguments{"."};
    const Inputs inputs = FindInputs(arguments);
    ASSERT_EQ(inputs.files.size(), kFiles);
    const InputSource source(inputs);
    const std::size_t all = Collection(source, {0, false, SIZE_MAX}, 4).keptBytes();
    for (const bool changed : {false, true}) {
        Collection collection(source, {0, false, all / 2}, 4);
        ASSERT_GT(collection.keptRows(), 0u);
        ASSERT_LT(collection.keptRows(), kFiles);
        if (changed)
            write("Другая модель"_cp1251);
        std::size_t saysChanged = 0;
        for (const std::vector<std::string>& row : Stream(collection).rows)
            saysChanged += row[kStatus].find("изменился") != std::string::npos;
        EXPECT_EQ(saysChanged, changed ? kFiles - collection.keptRows() : 0) << changed;
    }
}

TEST(Collection, AReadingThatFailsOrIsStoppedEnds)
{
    MadeFiles failing(2000, 2000);
    failing.failing = 1500;
    Collection collection(failing, {}, ReadingThreads(failing.size()));
    EXPECT_THROW(Stream(collection), std::runtime_error);

    const MadeFiles files(2000, 2000);
    Collection stopped(files, {}, ReadingThreads(files.size()));
    std::size_t taken = 0;
    stopped.stream([](RowView, RowBatch&) {}, [&](RowBatch&) { return ++taken < 2; });
    EXPECT_EQ(taken, 2u);
    // Rows not made again keep what the first reading found.
    EXPECT_EQ(stopped.summary().rows, 2000u);
    EXPECT_EQ(stopped.summary().rowsWithProblems, 0u);
}

} // namespace
} // namespace passport::collect
