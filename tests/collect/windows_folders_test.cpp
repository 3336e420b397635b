// The collector's folders on Windows: walked through handles with the names as Windows has them,
// the separators that the user typed, files that other programs hold or that went, folders moved
// while they are read, and paths resolved as Windows resolves them.
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch_directory.h"
#include "tools/collect/folders.h"
#include "tools/collect/inputs.h"
#include "tools/collect/read_input.h"
#include "tools/collect/windows_text.h"

#include <gtest/gtest.h>
#include <memory>
#include <windows.h>

namespace passport::collect {
namespace {

using testing::SamplePassport;

// CreateDirectoryW makes only the last folder of a path, so callers create parents first. A failed
// assertion leaves just this helper, and the calling test goes on.
void MakeFolder(const std::wstring& path)
{
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)) << ::GetLastError();
}

void MakeFile(const std::wstring& path, std::string_view id = "550000")
{
    // CREATE_NEW fails if the file exists, so a test cannot silently overwrite one it made before.
    // Sharing is 0, hence the handle must be closed before the collector can open the file.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << ::GetLastError();
    const std::string bytes = FormatPassportFile(SamplePassport(id));
    DWORD written = 0;
    EXPECT_TRUE(
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(file);
}

std::vector<std::string> Names(const Inputs& inputs)
{
    std::vector<std::string> names;
    for (const InputFile& file : inputs.files)
        names.push_back(file.name);
    return names;
}

// Why each file was not read, empty when it was.
std::vector<std::string> Refusals(const Inputs& inputs)
{
    // The result has one entry for each file, in the order of inputs.files, and a single context
    // serves all the reads.
    std::vector<std::string> refusals;
    ReadContext context;
    for (const InputFile& file : inputs.files)
        refusals.push_back(ReadInput(file, inputs.roots, kMaxListedProblems, context).refusal);
    return refusals;
}

Inputs Find(std::vector<std::string> arguments)
{
    return FindInputs(arguments);
}

// Gives each test its own ScratchDirectory, made in SetUp and destroyed in TearDown. The tests
// create "in" anew by relative path, which fails where such a folder is left over.
class WindowsFolders : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = std::make_unique<testing::ScratchDirectory>(); }
    void TearDown() override { scratch_.reset(); }

private:
    std::unique_ptr<testing::ScratchDirectory> scratch_;
};

TEST_F(WindowsFolders, AreWalkedWithTheirNamesAsWindowsHasThemAndTheSeparatorsTyped)
{
    MakeFolder(L"in");
    MakeFile(L"in\\550000.txt");
    MakeFolder(L"in\\Школа №5");
    MakeFile(L"in\\Школа №5\\550001.txt", "550001");
    MakeFolder(L"in\\sub");
    MakeFolder(L"in\\sub\\deeper");
    MakeFile(L"in\\sub\\deeper\\550002.TXT", "550002");
    MakeFile(L"in\\notes.md");

    const Inputs single = Find({"in"});
    EXPECT_EQ(single.errors, std::vector<std::string>());
    // The order is not that of creation: "Школа №5" was made before "sub" but comes after it. With
    // one argument the names leave out "in"; the extension matches in either case and keeps its
    // own, and notes.md is passed over.
    EXPECT_EQ(Names(single), (std::vector<std::string>{"550000.txt", "sub\\deeper\\550002.TXT",
                                                       "Школа №5\\550001.txt"}));
    // Three empty strings, meaning that three files were read without a refusal.
    EXPECT_EQ(Refusals(single), std::vector<std::string>(3));

    const Inputs typed = Find({"in/sub/", "in\\Школа №5"});
    EXPECT_EQ(typed.errors, std::vector<std::string>());
    // With two arguments each name starts with its argument as typed. The trailing slash of
    // "in/sub/" is not doubled, and the folders below it are joined with "/" too.
    EXPECT_EQ(Names(typed),
              (std::vector<std::string>{"in/sub/deeper/550002.TXT", "in\\Школа №5\\550001.txt"}));
    EXPECT_EQ(Refusals(typed), std::vector<std::string>(2));
}

TEST_F(WindowsFolders, AFileHeldByAnotherProgramIsBusyAndOneGoneIsMissing)
{
    MakeFolder(L"in");
    MakeFile(L"in\\550000.txt");
    MakeFile(L"in\\550001.txt", "550001");
    MakeFolder(L"in\\sub");
    MakeFile(L"in\\sub\\550002.txt", "550002");
    // The list must be taken before the files are disturbed, so that the changes below meet only
    // the reading.
    const Inputs inputs = Find({"in"});
    ASSERT_EQ(inputs.files.size(), 3u);

    // Open without sharing, as a program holds a file that it writes.
    const HANDLE held = ::CreateFileW(L"in\\550000.txt", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::DeleteFileW(L"in\\550001.txt"));
    // The third file still exists, under in\moved, but it is looked for by the subfolder name
    // found earlier, so it counts as missing.
    ASSERT_TRUE(::MoveFileW(L"in\\sub", L"in\\moved"));
    EXPECT_EQ(Refusals(inputs), (std::vector<std::string>{
                                    "файл не удалось открыть: файл занят другой программой",
                                    "файл не удалось открыть: нет такого файла или папки",
                                    "файл не удалось открыть: нет такого файла или папки",
                                }));
    ::CloseHandle(held);
}

TEST_F(WindowsFolders, TheFolderOfAnArgumentIsReadWhereverItIsMoved)
{
    MakeFolder(L"in");
    MakeFile(L"in\\550000.txt");
    const Inputs inputs = Find({"in"});
    ASSERT_TRUE(::MoveFileW(L"in", L"moved")) << ::GetLastError();
    // An empty folder takes over the old name. Resolving "in" again would find no 550000.txt
    // there, so an empty refusal shows that the read went through the folder held in inputs since
    // Find.
    MakeFolder(L"in");
    EXPECT_EQ(Refusals(inputs), std::vector<std::string>(1));
}

TEST_F(WindowsFolders, ArgumentsThatNameNothingSayWhyInWords)
{
    MakeFolder(L"in");
    MakeFile(L"in\\550000.txt");
    // The wording depends on where the path breaks: one missing folder before the name reads as a
    // missing file, two as a missing path. The fourth argument goes through a file as if it were a
    // folder, and "|" is not allowed in Windows names.
    const Inputs inputs = Find({"missing.txt", "missing\\550000.txt", "missing\\deeper\\550000.txt",
                                "in\\550000.txt\\550000.txt", "in\\bad|name.txt"});
    EXPECT_EQ(inputs.errors,
              (std::vector<std::string>{
                  "missing.txt: нет такого файла или папки",
                  "missing\\550000.txt: нет такого файла или папки",
                  "missing\\deeper\\550000.txt: нет такого пути: одной из папок на нём нет",
                  "in\\550000.txt\\550000.txt: часть пути не папка",
                  "in\\bad|name.txt: недопустимое имя файла или папки",
              }));
}

TEST(WindowsPaths, ArgumentsAreResolvedAsWindowsResolvesPaths)
{
    struct Case {
        const char* argument;
        const char* folder;
        const char* name;
    };
    for (const Case& c : {
             Case{"C:\\in\\550000.txt", "C:\\in", "550000.txt"},
             Case{"C:/in/550000.txt", "C:\\in", "550000.txt"},
             Case{"C:\\in\\sub\\..\\.\\550000.txt", "C:\\in", "550000.txt"},
             Case{"C:\\in\\\\", "C:\\", "in"},
             Case{"C:\\", "C:\\", "."},
             Case{"C:\\Школа", "C:\\", "Школа"},
             Case{"\\\\server\\share\\in", "\\\\server\\share\\", "in"},
             Case{"\\\\server\\share\\", "\\\\server\\share\\", "."},
             Case{"\\\\?\\C:\\in\\550000.txt", "\\\\?\\C:\\in", "550000.txt"},
         }) {
        const ArgumentPath path = SplitArgument(c.argument);
        EXPECT_EQ(path.folder, c.folder) << c.argument;
        EXPECT_EQ(path.name, c.name) << c.argument;
    }
}

// A name with a surrogate out of its pair, which no text can hold (wine, which keeps names in
// UTF-8, cannot make such a file).
TEST(WindowsPaths, ANameNoTextCanHoldIsShownEscapedAndOpensTheSameFile)
{
    const std::wstring name = std::wstring(1, wchar_t(0xDC00)) + L"x.txt";
    const std::string bytes = Utf8OfWide(name);
    // The lone surrogate 0xDC00 is encoded like any three-byte character, giving ED B0 80. Strict
    // UTF-8 forbids that, but it lets WideOfUtf8 below restore the very same name.
    EXPECT_EQ(bytes, "\xed\xb0\x80x.txt");
    EXPECT_EQ(ForeignName(bytes), "\\xed\\xb0\\x80x.txt");
    EXPECT_EQ(WideOfUtf8(bytes), name);
    // The length is explicit because the literal would otherwise end at its NUL. Such a name is
    // refused, as is C0 80, the overlong form of NUL.
    EXPECT_EQ(WideOfUtf8(std::string_view("a\0b", 3)), std::nullopt);
    EXPECT_EQ(WideOfUtf8("\xc0\x80"), std::nullopt);
}

TEST(WindowsPaths, NamesFoundBelowAnArgumentTakeItsSeparator)
{
    EXPECT_EQ(SeparatorAfter("in"), '\\');
    EXPECT_EQ(SeparatorAfter("C:/in"), '/');
    // Where both kinds occur, the last one typed decides; with none, as in "in", it is the
    // backslash.
    EXPECT_EQ(SeparatorAfter("C:/in\\sub"), '\\');
    EXPECT_TRUE(IsSeparator('\\'));
    EXPECT_TRUE(IsSeparator('/'));
}

} // namespace
} // namespace passport::collect
