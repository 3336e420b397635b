// The walk of the command line's folders on POSIX, whose folders are listed side by side: the
// rows in the order of the names at every depth whatever the threads do, links never followed,
// entries that are no regular file and folders that cannot be read each said in their row, and
// a shortage of open files that stops the run.
#include "scratch_directory.h"
#include "tools/collect/inputs.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace passport::collect {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;
using testing::WriteFile;

// The rows found: each name as the table shows it, with why it is not read.
using Rows = std::vector<std::pair<std::string, std::string>>;

Rows RowsOf(const Inputs& inputs)
{
    Rows rows;
    for (const InputFile& file : inputs.files)
        rows.emplace_back(file.name, file.refusal);
    return rows;
}

Inputs Find(std::vector<std::string> arguments)
{
    return FindInputs(arguments);
}

// Empty files at `paths`, with the folders that hold them.
void MakeFiles(std::initializer_list<fs::path> paths)
{
    for (const fs::path& path : paths) {
        if (path.has_parent_path())
            fs::create_directories(path.parent_path());
        WriteFile(path, "");
    }
}

// Many folders, more than there are threads, at three depths, their files' names sorting before,
// between and after their subfolders' ("k05" before "k05.txt", "k05.txt" before "k05a"): the
// rows come in the order of the names at every depth, as one thread would find them.
TEST(Walk, RowsComeInTheOrderOfTheNamesAtEveryDepth)
{
    const ScratchDirectory scratch;
    std::vector<std::string> expected;
    for (int k = 0; k < 40; ++k) {
        const std::string folder = "k" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        for (int f = 0; f < 3; ++f) {
            const std::string sub = folder + "/s" + std::to_string(f);
            MakeFiles({sub + "/deeper/1.txt", sub + "/m.txt"});
            expected.push_back(sub + "/deeper/1.txt");
            expected.push_back(sub + "/m.txt");
        }
        for (const std::string& file : {folder + "/z.txt", folder + ".txt", folder + "a/b.txt"}) {
            MakeFiles({file});
            expected.push_back(file);
        }
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"."}, std::vector<std::string>{"k07", "."}}) {
        const Inputs inputs = Find(arguments);
        EXPECT_TRUE(inputs.errors.empty());
        std::vector<std::string> names;
        for (const InputFile& file : inputs.files)
            names.push_back(file.name);
        if (arguments.size() == 1) {
            EXPECT_EQ(names, expected);
            continue;
        }
        // Beside another argument the names begin with theirs; a folder reached again adds none.
        std::vector<std::string> both;
        for (const std::string& name : expected) {
            if (name.starts_with("k07/"))
                both.push_back(name);
        }
        for (const std::string& name : expected) {
            if (!name.starts_with("k07/"))
                both.push_back("./" + name);
        }
        EXPECT_EQ(names, both);
    }
}

// Each entry that matches *.txt but is no regular file gets a row that says what it is; a link
// to a folder is said, and nothing where it leads is read; a subfolder too deep is said in its row.
TEST(Walk, EntriesThatAreNoFileAndFoldersNotReadAreSaidInTheirRows)
{
    const ScratchDirectory scratch;
    MakeFiles({"elsewhere/550009.txt", "in/550000.txt", "in/folder.txt/550001.txt"});
    fs::create_symlink("../elsewhere", "in/linked");
    fs::create_symlink("550000.txt", "in/link.txt");
    fs::create_symlink("missing", "in/dangling.txt");
    fs::create_symlink("loop.txt", "in/loop.txt");
    ASSERT_EQ(::mkfifo("in/fifo.txt", 0600), 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (scratch.path() / "in/socket.txt").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    fs::path deep = "in/deep";
    for (std::size_t depth = 1; depth <= kMaxFolderDepth; ++depth)
        deep /= "d";
    MakeFiles({deep / "550005.txt"});

    const Inputs inputs = Find({"in"});
    ::close(server);
    std::string tooDeep = "deep";
    for (std::size_t depth = 1; depth <= kMaxFolderDepth; ++depth)
        tooDeep += "/d";
    EXPECT_EQ(RowsOf(inputs),
              (Rows{{"550000.txt", ""},
                    {"dangling.txt", "это символическая ссылка, которая никуда не ведёт"},
                    {tooDeep, "папка вложена глубже 64 уровней: её файлы не прочитаны"},
                    {"fifo.txt", "это именованный канал (FIFO), а не файл"},
                    {"folder.txt/550001.txt", ""},
                    {"link.txt", "это символическая ссылка: по ссылкам программа не ходит"},
                    {"loop.txt", "это символическая ссылка, которая ведёт по кругу"},
                    {"socket.txt", "это сокет, а не файл"}}));
    EXPECT_TRUE(inputs.errors.empty());
    EXPECT_EQ(inputs.notices,
              std::vector<std::string>{
                  "linked: символическая ссылка на папку, по ссылкам программа не ходит"});
}

// The limit of open files lowered, for as long as it lives, to what is open now and `more`.
class FileLimit {
public:
    explicit FileLimit(int more)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        // A new descriptor takes the lowest number that is free.
        int limit = 0;
        for (int free = 0; free < more; ++limit)
            free += ::fcntl(limit, F_GETFD) == -1 ? 1 : 0;
        rlimit low = saved_;
        low.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_NOFILE, &low);
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    FileLimit(const FileLimit&) = delete;
    FileLimit& operator=(const FileLimit&) = delete;

private:
    rlimit saved_{};
};

// Without open files to spare a folder below cannot be listed: the walk stops with the folder that
// it could not read, which makes the run fail.
TEST(Walk, TooFewOpenFilesForASubfolderStopTheWalk)
{
    const ScratchDirectory scratch;
    MakeFiles({"in/a/nested/550000.txt", "in/550001.txt", "other/550002.txt"});
    Inputs inputs;
    {
        // The folder that holds the argument, the argument, and a copy of it while it is
        // listed; "in/a" then, but no copy of it for its listing.
        const FileLimit limit(3);
        inputs = Find({"in"});
    }
    EXPECT_EQ(inputs.errors, std::vector<std::string>{
                                 "папку a не удалось прочитать: открыто слишком много файлов"});
    const Inputs fine = Find({"in", "other"});
    EXPECT_TRUE(fine.errors.empty());
    EXPECT_EQ(
        RowsOf(fine),
        (Rows{{"in/550001.txt", ""}, {"in/a/nested/550000.txt", ""}, {"other/550002.txt", ""}}));
}

} // namespace
} // namespace passport::collect
