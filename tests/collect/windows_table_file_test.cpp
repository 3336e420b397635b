// The table's file on Windows: put in place of the old one whole, under a Russian name, and never
// over a file that another program holds, which the user is told of in words.
#include "scratch_directory.h"
#include "tools/collect/output.h"

#include <gtest/gtest.h>
#include <set>
#include <windows.h>

namespace passport::collect {
namespace {

using testing::Listing;
using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

// The table's bytes, made as the writers make them: in parts.
ByteSource Table(std::string_view bytes)
{
    return [bytes](const ByteSink& write) {
        write(bytes.substr(0, 3));
        write(bytes.substr(3));
    };
}

// Holds a file open as another program that writes it does, sharing `share` with others.
class Held {
public:
    Held(const wchar_t* name, DWORD share)
        : handle_(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
    ~Held()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(WindowsTableFile, TakesThePlaceOfTheOldOneUnderARussianName)
{
    const ScratchDirectory scratch;
    WriteFile(scratch.path() / L"Таблица.csv", "old");
    TableFile table("Таблица.csv");
    ASSERT_EQ(table.failure(), std::nullopt);
    EXPECT_TRUE(table.existed());
    EXPECT_EQ(table.write(Table("Файл,Состояние\r\n")), std::nullopt);
    EXPECT_EQ(ReadFile(scratch.path() / L"Таблица.csv"), "Файл,Состояние\r\n");
    EXPECT_EQ(Listing(scratch.path()), std::set<std::string>{"Таблица.csv"});
}

TEST(WindowsTableFile, AFileThatAnotherProgramHoldsIsLeftAsItWasAndTheCauseSaid)
{
    // However the other program shares the file, short of letting it be deleted, the table
    // cannot take its place: that is said before any passport is read, or, when the file is
    // taken while they are read, once the table is made.
    for (const DWORD share :
         {DWORD{0}, DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
        SCOPED_TRACE(share);
        const ScratchDirectory scratch;
        WriteFile(scratch.path() / L"Таблица.csv", "old");
        {
            const Held other(L"Таблица.csv", share);
            ASSERT_TRUE(other.held());
            const TableFile table("Таблица.csv");
            EXPECT_EQ(table.failure(), "файл занят другой программой");
        }
        TableFile table("Таблица.csv");
        ASSERT_EQ(table.failure(), std::nullopt);
        {
            const Held other(L"Таблица.csv", share);
            ASSERT_TRUE(other.held());
            EXPECT_EQ(table.write(Table("new table")), "файл занят другой программой");
        }
        EXPECT_EQ(ReadFile(scratch.path() / L"Таблица.csv"), "old");
        EXPECT_EQ(Listing(scratch.path()), std::set<std::string>{"Таблица.csv"});
    }
}

TEST(WindowsTableFile, ANameThatWindowsWouldTakeElsewhereIsRefused)
{
    const ScratchDirectory scratch;
    // Devices, and names with characters that no name of a file may have.
    for (const char* name : {"NUL", "con.csv", "COM1.xlsx", "a<b.csv", "a?.csv"}) {
        SCOPED_TRACE(name);
        TableFile table(name);
        ASSERT_NE(table.failure(), std::nullopt);
        EXPECT_TRUE(table.failure()->starts_with("недопустимое имя")) << *table.failure();
        EXPECT_EQ(table.write(Table("new table")), table.failure());
        EXPECT_EQ(Listing(scratch.path()), std::set<std::string>{});
    }
}

} // namespace
} // namespace passport::collect
