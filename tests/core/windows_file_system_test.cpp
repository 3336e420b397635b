// The Windows file system: which names stand for themselves, names in Windows-1251 and UTF-8 on
// their way to UTF-16, the safe replace in a folder that a path names, the temporary file's
// name and sharing, a rename that another program holds up for a moment, and the code that each
// Windows error stands for.
#include "case_name.h"
#include "passport/atomic_write.h"
#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/windows_file_system.h"
#include "replace_expectations.h"
#include "sample_passports.h"
#include "scratch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace passport {
namespace {

namespace fs = std::filesystem;
using testing::ExpectReplaceFails;
using testing::ExpectReplaceRefused;
using namespace std::string_literals;

struct NameCase {
    const char* name;
    std::string bytes;
    bool valid;
    NameEncoding encoding = NameEncoding::Windows1251;

    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, TakesOnlyNamesThatStandForThemselves)
{
    const WindowsFileSystem fileSystem(GetParam().encoding);
    EXPECT_EQ(fileSystem.isValidName(GetParam().bytes), GetParam().valid) << GetParam().bytes;
}

constexpr auto kUtf8 = NameEncoding::Utf8;

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsNameTest,
    ::testing::Values(
        NameCase{"Plain", "550000.txt", true}, NameCase{"LeadingBlank", " 550000.txt", true},
        NameCase{"SignAndZeros", "+00550000.txt", true}, NameCase{"Hidden", ".passport", true},
        NameCase{"Cyrillic", std::string("Паспорт №1.txt"_cp1251), true},
        NameCase{"Longest", std::string(251, '0') + ".txt", true},
        NameCase{"TooLong", std::string(252, '0') + ".txt", false},
        NameCase{"LikeADevice", "CONSOLE.txt", true}, NameCase{"Com10", "COM10.txt", true},
        NameCase{"LptAlone", "LPT.txt", true}, NameCase{"DeviceInside", "x.CON.txt", true},
        // Names that Windows would alter: the trailing dots and blanks go.
        NameCase{"Empty", "", false}, NameCase{"TrailingDot", "550000.txt.", false},
        NameCase{"TrailingBlank", "550000.txt ", false}, NameCase{"Dots", "..", false},
        // Names that it would send elsewhere: a path, a stream, a pattern, a device.
        NameCase{"Slash", "out/550000.txt", false}, NameCase{"Backslash", "..\\550000.txt", false},
        NameCase{"Drive", "C:550000.txt", false}, NameCase{"Stream", "550000.txt:x", false},
        NameCase{"Less", "a<b", false}, NameCase{"Greater", "a>b", false},
        NameCase{"Quote", "a\"b", false}, NameCase{"Bar", "a|b", false},
        NameCase{"Question", "a?b", false}, NameCase{"Star", "a*b", false},
        NameCase{"Nul", "a\0b"s, false}, NameCase{"Control", "a\x01.txt", false},
        NameCase{"Tab", "a\tb.txt", false}, NameCase{"Unit", "a\x1F.txt", false},
        NameCase{"Con", "CON", false}, NameCase{"ConTxt", "con.txt", false},
        NameCase{"NulTwoExtensions", "Nul.tar.gz", false}, NameCase{"Prn", "PRN.txt", false},
        NameCase{"Aux", "aux", false}, NameCase{"AuxBlank", "AUX .txt", false},
        NameCase{"Com1", "COM1.txt", false}, NameCase{"Com9", "com9", false},
        NameCase{"Com0", "COM0.csv", false}, NameCase{"Lpt1", "LPT1.txt", false},
        NameCase{"Lpt9", "lpt9.txt", false}, NameCase{"ConIn", "CONIN$", false},
        NameCase{"ConOut", "conout$.txt", false},
        // The same rules for names in UTF-8, and no malformed text.
        NameCase{"Utf8", "Паспорт №1.txt", true, kUtf8},
        NameCase{"Utf8BeyondTheBmp", "\xF0\x9F\x93\x84.txt", true, kUtf8},
        NameCase{"Utf8SuperscriptDigit", "COM\xC2\xB9.txt", false, kUtf8},
        NameCase{"Utf8Lpt3", "lpt\xC2\xB3", false, kUtf8},
        NameCase{"Utf8Overlong", "\xC0\xAF.txt", false, kUtf8},
        NameCase{"Utf8Cut", "a\xD0.txt", false, kUtf8},
        NameCase{"Windows1251OfThoseBytes", "\xC0\xAF.txt", true}),
    testing::CaseName{});

class WindowsFileSystemTest : public testing::ScratchTest {
protected:
    // The names in a folder, as Windows has them.
    static std::set<std::wstring> WideListing(const fs::path& folder)
    {
        std::set<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().wstring());
        return names;
    }

    WindowsFileSystem fileSystem_;
};

// A passport's name is Windows-1251 text; a path from a command line is UTF-8. Either reaches
// Windows as the same UTF-16 name.
TEST_F(WindowsFileSystemTest, NamesReachWindowsAsTheirCharacters)
{
    TPassport passport = testing::WorkedExample();
    passport.ID = "№550000"_cp1251;
    WritePassportFile(passport);
    EXPECT_EQ(WideListing(scratch()), std::set<std::wstring>{L"\u2116550000.txt"});
    EXPECT_EQ(testing::ReadFile(scratch() / L"\u2116550000.txt"), FormatPassportFile(passport));

    fs::create_directory(L"Фестиваль");
    WindowsFileSystem utf8(NameEncoding::Utf8);
    WriteFileAtomically(utf8, "Фестиваль", "Сводная таблица.csv", "table");
    EXPECT_EQ(WideListing(L"Фестиваль"), std::set<std::wstring>{L"Сводная таблица.csv"});
    EXPECT_EQ(testing::ReadFile(fs::path(L"Фестиваль") / L"Сводная таблица.csv"), "table");
}

TEST_F(WindowsFileSystemTest, ReplacesTheFileInThatFolderOnly)
{
    fs::create_directory("out");
    testing::WriteFile("out/table.csv", "old");
    WriteFileAtomically(fileSystem_, "out", "table.csv", "new");
    EXPECT_EQ(testing::ReadFile("out/table.csv"), "new");
    EXPECT_EQ(testing::Listing("out"), std::set<std::string>{"table.csv"});
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"out"});
}

TEST_F(WindowsFileSystemTest, RefusalsSayWhatStandsInTheWay)
{
    fs::create_directory("out");
    fs::create_directory("out/folder.csv");
    testing::WriteFile("elsewhere", "a file");
    testing::WriteFile("out/read-only.csv", "old");
    ASSERT_TRUE(::SetFileAttributesW(L"out\\read-only.csv", FILE_ATTRIBUTE_READONLY));

    ExpectReplaceFails(fileSystem_, "missing", "table.csv", 2,
                       SystemError::FromWindows(ERROR_FILE_NOT_FOUND));
    ExpectReplaceFails(fileSystem_, "missing\\deeper", "table.csv", 3,
                       SystemError::FromWindows(ERROR_PATH_NOT_FOUND));
    ExpectReplaceFails(fileSystem_, "elsewhere", "table.csv", 3,
                       SystemError::FromWindows(ERROR_DIRECTORY));
    ExpectReplaceRefused(fileSystem_, "out", "folder.csv", 5, Refusal::Folder);
    ExpectReplaceRefused(fileSystem_, "out", "read-only.csv", 5, Refusal::ReadOnly);
    ExpectReplaceRefused(fileSystem_, "out", "NUL.csv", 3, Refusal::InvalidName);
    ExpectReplaceRefused(fileSystem_, "out", "table.csv.", 3, Refusal::InvalidName);
    ExpectReplaceRefused(fileSystem_, "out", std::string(256, 'a'), 3, Refusal::InvalidName);

    EXPECT_EQ(testing::ReadFile("out/read-only.csv"), "old");
    EXPECT_EQ(testing::ReadFile("elsewhere"), "a file");
    EXPECT_EQ(testing::Listing("out"), (std::set<std::string>{"folder.csv", "read-only.csv"}));
    ASSERT_TRUE(::SetFileAttributesW(L"out\\read-only.csv", FILE_ATTRIBUTE_NORMAL));
}

// A hidden file stays hidden when it is replaced.
TEST_F(WindowsFileSystemTest, KeepsAHiddenFileHidden)
{
    testing::WriteFile("table.csv", "old");
    ASSERT_TRUE(::SetFileAttributesW(L"table.csv", FILE_ATTRIBUTE_HIDDEN));
    if ((::GetFileAttributesW(L"table.csv") & FILE_ATTRIBUTE_HIDDEN) == 0)
        GTEST_SKIP() << "this file system keeps no attributes";
    WriteFileAtomically(fileSystem_, "table.csv", "new");
    EXPECT_EQ(testing::ReadFile("table.csv"), "new");
    EXPECT_NE(::GetFileAttributesW(L"table.csv") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"table.csv"});
}

// Nobody can plant a file under the next temporary name, and while the temporary file is open
// other programs may read it, but not write, rename or delete it.
TEST_F(WindowsFileSystemTest, TemporaryFilesHaveRandomNamesAndShareOnlyReading)
{
    const std::regex pattern(R"(\.passport-[0-9A-Za-z_-]{16}\.tmp)");
    std::set<std::string> names;
    for (int i = 0; i < 8; ++i) {
        const OpenFile file = fileSystem_.createTemporary(Folder{}, std::nullopt);
        EXPECT_TRUE(std::regex_match(file.name, pattern)) << file.name;
        names.insert(file.name);

        const std::wstring path(file.name.begin(), file.name.end());
        const HANDLE reader =
            ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(reader, INVALID_HANDLE_VALUE) << "reading: " << ::GetLastError();
        if (reader != INVALID_HANDLE_VALUE)
            ::CloseHandle(reader);
        const HANDLE writer = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (writer != INVALID_HANDLE_VALUE)
            ::CloseHandle(writer);
        EXPECT_FALSE(::DeleteFileW(path.c_str()));
        EXPECT_FALSE(::MoveFileW(path.c_str(), L"moved"));

        fileSystem_.close(file);
        fileSystem_.remove(Folder{}, file.name);
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_TRUE(testing::Listing(scratch()).empty());
}

// While a folder is held for a replace, nobody can rename or remove it, so its path cannot come
// to name another folder.
TEST_F(WindowsFileSystemTest, AHeldFolderStaysWhereItIs)
{
    fs::create_directory("out");
    const Folder folder = fileSystem_.openFolder("out");
    EXPECT_FALSE(::MoveFileW(L"out", L"moved"));
    EXPECT_FALSE(::RemoveDirectoryW(L"out"));
    fileSystem_.closeFolder(folder);
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"out"});
}

// A program that opens a file without sharing it for deleting, as a virus scanner or the search
// indexer opens a file that has just been written, and lets go of it when the file system has
// paused a given number of times. Its hold never ends before it is told to let go.
class Scanner {
public:
    explicit Scanner(std::optional<std::size_t> letGoAfter) : letGoAfter_(letGoAfter) {}
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    ~Scanner() { letGo(); }

    void take(const std::string& name)
    {
        const std::wstring path(name.begin(), name.end());
        handle_ = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle_, INVALID_HANDLE_VALUE) << name << ": " << ::GetLastError();
    }
    void letGo()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    }
    void letGoAtTheNextPause() { letGoAfter_ = pauses.size() + 1; }

    // The file system's pause: no time passes.
    void pause(std::chrono::milliseconds duration)
    {
        // The refusal that the file system waits out, as the try before the pause left it.
        refusals.push_back(::GetLastError());
        pauses.push_back(duration);
        if (pauses.size() == letGoAfter_)
            letGo();
    }

    std::vector<std::chrono::milliseconds> pauses;
    std::vector<DWORD> refusals;

private:
    std::optional<std::size_t> letGoAfter_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// What the scanner opens: the temporary file as soon as it is closed, or the old file once the
// rename begins, after the replace has looked at it.
enum class Scanned { Source, Target };

// The Windows file system of the replace, watched by the scanner and pausing in it.
class ScannedFileSystem final : public FileSystem {
public:
    ScannedFileSystem(Scanned scanned, std::optional<std::size_t> letGoAfter)
        : scanner(letGoAfter), scanned_(scanned)
    {}

    bool isValidName(std::string_view name) const override { return system_.isValidName(name); }
    Folder openFolder(const std::string& path) override { return system_.openFolder(path); }
    void closeFolder(const Folder& folder) noexcept override { system_.closeFolder(folder); }
    FileStatus status(const Folder& folder, const std::string& name) override
    {
        return system_.status(folder, name);
    }
    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override
    {
        return system_.createTemporary(folder, permissions);
    }
    void write(const OpenFile& file, std::string_view bytes) override
    {
        system_.write(file, bytes);
    }
    void sync(const OpenFile& file) override { system_.sync(file); }
    void close(const OpenFile& file) override
    {
        system_.close(file);
        if (scanned_ == Scanned::Source)
            scanner.take(file.name);
    }
    void rename(const Folder& folder, const std::string& from, const std::string& to) override
    {
        if (scanned_ == Scanned::Target)
            scanner.take(to);
        try {
            system_.rename(folder, from, to);
        } catch (...) {
            renamePauses = scanner.pauses.size();
            // Past the rename's last try the scanner has done: the temporary file goes.
            scanner.letGoAtTheNextPause();
            throw;
        }
        renamePauses = scanner.pauses.size();
    }
    void remove(const Folder& folder, const std::string& name) noexcept override
    {
        system_.remove(folder, name);
    }
    void syncDirectory(const Folder& folder) noexcept override { system_.syncDirectory(folder); }

    Scanner scanner;
    std::size_t renamePauses = 0;

private:
    Scanned scanned_;
    WindowsFileSystem system_{NameEncoding::Windows1251,
                              [this](std::chrono::milliseconds pause) { scanner.pause(pause); }};
};

struct HeldRenameCase {
    const char* name;
    Scanned scanned;
    std::optional<std::size_t> letGoAfter; // pauses; none: not while the rename tries

    friend void PrintTo(const HeldRenameCase& c, std::ostream* os) { *os << c.name; }
};

class HeldRenameTest : public testing::ScratchTest,
                       public ::testing::WithParamInterface<HeldRenameCase> {};

// A file that another program holds open for a moment is replaced once it lets go; a hold that
// outlasts every try fails the replace with the refusal that a single try gives, after pauses
// that grow and last about a second in all, and leaves the old file as it was and no temporary
// file behind.
TEST_P(HeldRenameTest, WaitsForAMomentaryHoldThenGivesUp)
{
    testing::WriteFile("table.csv", "old");
    ScannedFileSystem fileSystem(GetParam().scanned, GetParam().letGoAfter);
    std::optional<IOError> failure;
    try {
        WriteFileAtomically(fileSystem, "table.csv", "new");
    } catch (const IOError& error) {
        failure = error;
    }
    fileSystem.scanner.letGo();
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"table.csv"});
    const std::vector<std::chrono::milliseconds>& pauses = fileSystem.scanner.pauses;
    ASSERT_GE(pauses.size(), fileSystem.renamePauses);
    ASSERT_FALSE(fileSystem.scanner.refusals.empty());

    if (GetParam().letGoAfter) {
        EXPECT_FALSE(failure.has_value()) << failure->what();
        EXPECT_EQ(testing::ReadFile("table.csv"), "new");
        EXPECT_EQ(fileSystem.renamePauses, *GetParam().letGoAfter);
        return;
    }
    ASSERT_TRUE(failure.has_value());
    ASSERT_GE(fileSystem.renamePauses, 2u);
    EXPECT_EQ(testing::ReadFile("table.csv"), "old");
    const DWORD refusal = fileSystem.scanner.refusals.front();
    EXPECT_EQ(failure->code(), CodeOfWindowsError(refusal));
    EXPECT_EQ(failure->systemError(), SystemError::FromWindows(refusal));
    EXPECT_STREQ(failure->what(), IOError(CodeOfWindowsError(refusal)).what());

    const std::vector renameWaits(pauses.begin(),
                                  pauses.begin() + static_cast<long>(fileSystem.renamePauses));
    EXPECT_TRUE(std::is_sorted(renameWaits.begin(), renameWaits.end()));
    EXPECT_LT(renameWaits.front(), renameWaits.back());
    const auto total =
        std::accumulate(renameWaits.begin(), renameWaits.end(), std::chrono::milliseconds{0});
    EXPECT_GE(total, std::chrono::milliseconds{500});
    EXPECT_LE(total, std::chrono::milliseconds{1100});
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HeldRenameTest,
    ::testing::Values(HeldRenameCase{"TemporaryFileLetGoAfterThreePauses", Scanned::Source, 3},
                      HeldRenameCase{"OldFileLetGoAfterThreePauses", Scanned::Target, 3},
                      HeldRenameCase{"TemporaryFileHeldThroughEveryTry", Scanned::Source, {}},
                      HeldRenameCase{"OldFileHeldThroughEveryTry", Scanned::Target, {}}),
    testing::CaseName{});

// Only a refusal that another program's hold may explain is tried again: a file that is not
// there is reported at once.
TEST_F(WindowsFileSystemTest, OtherFailuresAreNotTriedAgain)
{
    std::vector<std::chrono::milliseconds> pauses;
    WindowsFileSystem fileSystem(NameEncoding::Windows1251,
                                 [&](std::chrono::milliseconds pause) { pauses.push_back(pause); });
    try {
        fileSystem.rename(Folder{}, "missing.tmp", "table.csv");
        ADD_FAILURE() << "the rename succeeded";
    } catch (const IOError& error) {
        EXPECT_EQ(error.systemError(), SystemError::FromWindows(ERROR_FILE_NOT_FOUND));
    }
    fileSystem.remove(Folder{}, "missing.tmp");
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(testing::Listing(scratch()).empty());
}

struct WindowsErrorCase {
    unsigned long error;
    int code;
};

void PrintTo(const WindowsErrorCase& c, std::ostream* os)
{
    *os << "Windows error " << c.error;
}

class CodeOfWindowsErrorTest : public ::testing::TestWithParam<WindowsErrorCase> {};

TEST_P(CodeOfWindowsErrorTest, NamesTheSameCause)
{
    EXPECT_EQ(CodeOfWindowsError(GetParam().error), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    WindowsErrors, CodeOfWindowsErrorTest,
    ::testing::Values(
        // Windows' own codes are the table's.
        WindowsErrorCase{ERROR_FILE_NOT_FOUND, 2}, WindowsErrorCase{ERROR_PATH_NOT_FOUND, 3},
        WindowsErrorCase{ERROR_TOO_MANY_OPEN_FILES, 4}, WindowsErrorCase{ERROR_ACCESS_DENIED, 5},
        WindowsErrorCase{ERROR_SHARING_VIOLATION, 32}, WindowsErrorCase{ERROR_DISK_FULL, 112},
        WindowsErrorCase{ERROR_BROKEN_PIPE, 109}, WindowsErrorCase{ERROR_OPERATION_ABORTED, 995},
        WindowsErrorCase{ERROR_IO_DEVICE, 1117}, WindowsErrorCase{ERROR_NOT_READY, 21},
        WindowsErrorCase{ERROR_WRITE_FAULT, 29}, WindowsErrorCase{ERROR_GEN_FAILURE, 31},
        // Their neighbours fold onto them.
        WindowsErrorCase{ERROR_INVALID_DRIVE, 3}, WindowsErrorCase{ERROR_BAD_NETPATH, 3},
        WindowsErrorCase{ERROR_BAD_NET_NAME, 3}, WindowsErrorCase{ERROR_INVALID_NAME, 3},
        WindowsErrorCase{ERROR_BAD_PATHNAME, 3}, WindowsErrorCase{ERROR_FILENAME_EXCED_RANGE, 3},
        WindowsErrorCase{ERROR_DIRECTORY, 3}, WindowsErrorCase{ERROR_SHARING_BUFFER_EXCEEDED, 4},
        WindowsErrorCase{ERROR_WRITE_PROTECT, 5}, WindowsErrorCase{ERROR_NETWORK_ACCESS_DENIED, 5},
        WindowsErrorCase{ERROR_CANNOT_MAKE, 5}, WindowsErrorCase{ERROR_DELETE_PENDING, 5},
        WindowsErrorCase{ERROR_PRIVILEGE_NOT_HELD, 5}, WindowsErrorCase{ERROR_CANT_ACCESS_FILE, 5},
        WindowsErrorCase{ERROR_LOCK_VIOLATION, 32}, WindowsErrorCase{ERROR_USER_MAPPED_FILE, 32},
        WindowsErrorCase{ERROR_HANDLE_DISK_FULL, 112},
        WindowsErrorCase{1295, 112}, // ERROR_DISK_QUOTA_EXCEEDED
        // Their own numbers would name a cause they are not.
        WindowsErrorCase{ERROR_TOO_MANY_SEMAPHORES, 31},
        WindowsErrorCase{ERROR_EXCL_SEM_ALREADY_OWNED, 31},
        WindowsErrorCase{ERROR_SEM_USER_LIMIT, 31}, WindowsErrorCase{0xFFFFFFFFul, 31}));

} // namespace
} // namespace passport
