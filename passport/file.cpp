/*
 * Lays a passport out as the bytes of its file and hands them to the atomic writer under a name
 * made from its ID. FormatPassportFile walks kEntries in order, and ValueOf picks the text, the
 * flag word or nothing for each entry. IOError pairs a numeric code with the text that
 * IOErrorMessage finds for it.
 */
#include "passport/file.h"

#include "passport/atomic_write.h"
#include "passport/entries.h"
#include "passport/field_text.h"
#include "passport/file_system.h"
#include "passport/io_codes.h"

#include <array>
#include <string_view>
#include <utility>

namespace passport {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kExtension = ".txt";

// Keep the array size equal to the number of rows: a spare row would be code 0 with an empty
// message, and IOErrorMessage would match it.
constexpr std::array<std::pair<int, std::string_view>, 7> kMessages{{
    {io_code::kFileNotFound, "File not found"},
    {io_code::kInvalidFilename, "Invalid filename"},
    {io_code::kTooManyOpenFiles, "Too many open files"},
    {io_code::kAccessDenied, "File access denied"},
    {io_code::kReadBeyondEnd, "Read beyond end of file"},
    {io_code::kDiskFullRunTime, "Disk full"},
    {io_code::kInvalidNumericInput, "Invalid numeric input"},
}};

// Labels and line ends: the part of every file that does not depend on the record.
constexpr std::size_t kFixedSize = [] {
    std::size_t size = 0;
    for (const Entry& entry : kEntries)
        size += entry.label.size() + kLineEnd.size();
    return size;
}();

// The view points into passport or at static text, so it must not outlive the record. The header
// entry has neither pointer and gets an empty value.
std::string_view ValueOf(const Entry& entry, const TPassport& passport)
{
    if (entry.text)
        return passport.*entry.text;
    if (entry.flag)
        return passport.*entry.flag ? kTrue : kFalse;
    return {};
}

} // namespace

IOError::IOError(int code) : std::runtime_error(IOErrorMessage(code)), code_(code) {}

// The message depends on the code alone; the cause is only kept beside it.
IOError::IOError(int code, SystemError systemError)
    : std::runtime_error(IOErrorMessage(code)), code_(code), systemError_(systemError)
{}

IOError::IOError(int code, Refusal refusal)
    : std::runtime_error(IOErrorMessage(code)), code_(code), refusal_(refusal)
{}

std::string IOErrorMessage(int code)
{
    for (const auto& [known, message] : kMessages) {
        if (known == code)
            return std::string(message);
    }
    return "I/O error " + std::to_string(code);
}

// The bytes of ID go in unchanged and untested, so an empty ID gives ".txt".
std::string PassportFileName(const TPassport& passport)
{
    std::string name;
    name.reserve(passport.ID.size() + kExtension.size());
    name += passport.ID;
    name += kExtension;
    return name;
}

std::string FormatPassportFile(const TPassport& passport)
{
    // kFields omits only the header, whose value is empty, so the sum is the exact final size and
    // one reservation is enough.
    std::size_t size = kFixedSize;
    for (const Entry& entry : kFields)
        size += ValueOf(entry, passport).size();

    std::string bytes;
    bytes.reserve(size);
    for (const Entry& entry : kEntries) {
        bytes += entry.label;
        bytes += ValueOf(entry, passport);
        bytes += kLineEnd;
    }
    return bytes;
}

void WritePassportFile(const TPassport& passport)
{
    // Before anything is created: a value that would break the file's lines is refused whole.
    RequireWritable(passport);
    WriteFileAtomically(SystemFileSystem(), PassportFileName(passport),
                        FormatPassportFile(passport));
}

} // namespace passport
