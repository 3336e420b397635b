#include "tools/collect/sheet/zip.h"

#include "tools/collect/sheet/deflate.h"
#include "tools/collect/sheet/error.h"

#include <utility>

namespace sheet {

namespace {

// Every entry claims the same time, so that one table gives the same archive whenever it is made.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1; // 1980-01-01
constexpr std::uint16_t kVersionNeeded = 20;     // deflate
constexpr std::uint16_t kDescribed = 1 << 3;     // sizes after the data
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kTextFile = 1;

void Put16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint64_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

} // namespace

ZipWriter::ZipWriter(const ByteSink& write, std::uint64_t limit) : write_(write), limit_(limit) {}

void ZipWriter::put(std::string_view bytes)
{
    offset_ += bytes.size();
    if (offset_ > limit_)
        throw Error(Error::Kind::TooLarge);
    write_(bytes);
}

// The fields that an entry's local header and its central directory record share, from the
// version needed to the length of the name.
void ZipWriter::putSharedFields(std::string& out, const Entry& entry)
{
    Put16(out, kVersionNeeded);
    Put16(out, entry.described ? kDescribed : 0);
    Put16(out, kDeflate);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, entry.deflated);
    Put32(out, entry.size);
    Put16(out, static_cast<std::uint16_t>(entry.name.size()));
}

void ZipWriter::putHeader(const Entry& entry)
{
    std::string header;
    Put32(header, 0x04034b50);
    putSharedFields(header, entry);
    Put16(header, 0); // no extra field
    header += entry.name;
    put(header);
}

void ZipWriter::add(std::string_view name, std::string_view bytes)
{
    const std::string deflated = Deflate(bytes);
    Entry entry{std::string(name), Crc(bytes), deflated.size(), bytes.size(), offset_, false};
    if (entry.size > limit_)
        throw Error(Error::Kind::TooLarge);
    putHeader(entry);
    put(deflated);
    entries_.push_back(std::move(entry));
}

void ZipWriter::begin(std::string_view name)
{
    Entry entry{std::string(name), 0, 0, 0, offset_, true};
    putHeader(entry);
    entries_.push_back(std::move(entry));
}

void ZipWriter::write(std::string_view deflated)
{
    entries_.back().deflated += deflated.size();
    put(deflated);
}

void ZipWriter::end(std::uint32_t crc, std::uint64_t size)
{
    Entry& entry = entries_.back();
    entry.crc = crc;
    entry.size = size;
    if (entry.size > limit_)
        throw Error(Error::Kind::TooLarge);
    std::string descriptor;
    Put32(descriptor, 0x08074b50);
    Put32(descriptor, entry.crc);
    Put32(descriptor, entry.deflated);
    Put32(descriptor, entry.size);
    put(descriptor);
}

void ZipWriter::finish()
{
    const std::uint64_t start = offset_;
    std::string directory;
    for (const Entry& entry : entries_) {
        Put32(directory, 0x02014b50);
        Put16(directory, 0); // made by: MS-DOS, as the name's plain ASCII allows
        putSharedFields(directory, entry);
        Put16(directory, 0); // extra field
        Put16(directory, 0); // comment
        Put16(directory, 0); // disk
        Put16(directory, kTextFile);
        Put32(directory, 0); // external attributes
        Put32(directory, entry.offset);
        directory += entry.name;
    }
    put(directory);
    std::string end;
    Put32(end, 0x06054b50);
    Put16(end, 0); // this disk
    Put16(end, 0); // the directory's disk
    Put16(end, static_cast<std::uint16_t>(entries_.size()));
    Put16(end, static_cast<std::uint16_t>(entries_.size()));
    Put32(end, directory.size());
    Put32(end, start);
    Put16(end, 0); // comment
    put(end);
}

} // namespace sheet
