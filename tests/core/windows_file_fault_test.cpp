// File-system faults that Windows makes, as far as wine makes them too: files held open by
// another program, the read-only attribute, and names that Windows would send elsewhere.
#include "file_fault.h"

#include <string>
#include <windows.h>

namespace passport {
namespace {

using testing::ExpectWriteFails;
using testing::FileFaultTest;

// The file held open by another program, as a program holds it that opens it with these
// sharing modes, for as long as this lives.
class HeldFile {
public:
    explicit HeldFile(DWORD sharing)
        : handle_(::CreateFileW(L"550000.txt", GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "CreateFileW: " << ::GetLastError();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }

private:
    HANDLE handle_;
};

// A file that another program holds open without sharing it for writing or deleting cannot be
// replaced: the save fails with the sharing violation, and succeeds once the file is released.
TEST_F(FileFaultTest, FileHeldWithoutSharing)
{
    placeEarlierFile();
    for (const DWORD sharing : {DWORD{FILE_SHARE_READ}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE},
                                DWORD{FILE_SHARE_READ | FILE_SHARE_DELETE}}) {
        SCOPED_TRACE(sharing);
        const HeldFile held(sharing);
        ExpectWriteFails(testing::WorkedExample(), 32, "I/O error 32");
        expectEarlierFileUntouched();
    }
    WritePassportFile(testing::WorkedExample());
    EXPECT_EQ(testing::ReadFile(kName), FormatPassportFile(testing::WorkedExample()));
}

// Shared for everything, the file may still refuse to be renamed over while it is open, as
// Windows' older renames and wine do; either way the file holds the old bytes or the new ones.
TEST_F(FileFaultTest, FileHeldSharingEverything)
{
    placeEarlierFile();
    bool replaced = false;
    {
        const HeldFile held(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        try {
            WritePassportFile(testing::WorkedExample());
            replaced = true;
        } catch (const IOError& error) {
            EXPECT_EQ(error.code(), 5);
        }
    }
    if (replaced) {
        EXPECT_EQ(testing::ReadFile(kName), FormatPassportFile(testing::WorkedExample()));
        EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{kName});
    } else {
        expectEarlierFileUntouched();
    }
}

// The read-only attribute keeps a file, for every user: the save leaves it as it was.
TEST_F(FileFaultTest, ReadOnlyAttribute)
{
    placeEarlierFile();
    ASSERT_TRUE(::SetFileAttributesW(L"550000.txt", FILE_ATTRIBUTE_READONLY));
    ExpectWriteFails(testing::WorkedExample(), 5, "File access denied");
    expectEarlierFileUntouched();
    EXPECT_NE(::GetFileAttributesW(L"550000.txt") & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(::SetFileAttributesW(L"550000.txt", FILE_ATTRIBUTE_NORMAL));
}

// Identifiers whose file name Windows would take for a device, a stream or a pattern, or could
// not hold at all: refused before anything is created, as a failed create is.
TEST_F(FileFaultTest, NamesThatWindowsWouldSendElsewhere)
{
    expectInvalidNames({"CON", "nul", "Aux", "PRN", "COM1", "lpt9", "CONOUT$", "NUL ", "550000:x",
                        "550000\\x", "C:550000", "550000|", "550000?", "550000*", "550000\"",
                        "<550000>", "550000\x01", "550000\t"});
}

} // namespace
} // namespace passport
