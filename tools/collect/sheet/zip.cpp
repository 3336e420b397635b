#include "tools/collect/sheet/zip.h"

#include "tools/collect/sheet/crc.h"
#include "tools/collect/sheet/deflate.h"
#include "tools/collect/sheet/error.h"

#include <stdexcept>
#include <utility>

namespace sheet {

namespace {

// Every entry claims the same time, so that one table gives the same archive whenever it is made.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1; // 1980-01-01
constexpr std::uint16_t kVersionNeeded = 20;     // deflate
constexpr std::uint16_t kZip64Version = 45;      // the version of zip that has ZIP64
constexpr std::uint16_t kDescribed = 1 << 3;     // sizes after the data
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kTextFile = 1;

// What a field of 4 bytes holds in place of a value that is in the ZIP64 fields, and what one of
// 2 bytes holds in place of a count.
constexpr std::uint32_t kInZip64 = 0xFFFFFFFF;
constexpr std::uint16_t kCountInZip64 = 0xFFFF;
constexpr std::uint16_t kZip64Field = 0x0001;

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

void Put64(std::string& out, std::uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// Whether `value` fits a field of 4 bytes below `limit`: the largest value of such a field says
// that the value is in the ZIP64 fields.
bool Fits(std::uint64_t value, std::uint64_t limit)
{
    return value <= limit && value < kInZip64;
}

} // namespace

ZipWriter::ZipWriter(const ByteSink& write, std::uint64_t limit) : write_(write), limit_(limit) {}

void ZipWriter::allowZip64()
{
    if (offset_ > 0)
        throw std::logic_error("ZIP64 allowed after the first entry");
    zip64_ = true;
}

void ZipWriter::put(std::string_view bytes)
{
    offset_ += bytes.size();
    if (!zip64_ && !Fits(offset_, limit_))
        throw Error(Error::Kind::TooLarge);
    write_(bytes);
}

void ZipWriter::putHeader(const Entry& entry)
{
    // A large entry has its sizes in a ZIP64 field, which tells a reader that the sizes after
    // the data, if they follow it, take 8 bytes each; there they are 0 until they come.
    std::string extra;
    if (entry.large) {
        Put16(extra, kZip64Field);
        Put16(extra, 16);
        Put64(extra, entry.described ? 0 : entry.size);
        Put64(extra, entry.described ? 0 : entry.deflated);
    }
    std::string header;
    Put32(header, 0x04034b50);
    Put16(header, entry.large ? kZip64Version : kVersionNeeded);
    Put16(header, entry.described ? kDescribed : 0);
    Put16(header, kDeflate);
    Put16(header, kDosTime);
    Put16(header, kDosDate);
    Put32(header, entry.crc);
    Put32(header, extra.empty() ? entry.deflated : kInZip64);
    Put32(header, extra.empty() ? entry.size : kInZip64);
    Put16(header, static_cast<std::uint16_t>(entry.name.size()));
    Put16(header, static_cast<std::uint16_t>(extra.size()));
    header += entry.name;
    header += extra;
    put(header);
}

void ZipWriter::add(std::string_view name, std::string_view bytes)
{
    const std::string deflated = Deflate(bytes);
    Entry entry{std::string(name), Crc(bytes), deflated.size(), bytes.size(), offset_};
    entry.large = !Fits(entry.size, limit_) || !Fits(entry.deflated, limit_);
    if (entry.large && !zip64_)
        throw Error(Error::Kind::TooLarge);
    putHeader(entry);
    put(deflated);
    entries_.push_back(std::move(entry));
}

void ZipWriter::begin(std::string_view name)
{
    Entry entry{std::string(name), 0, 0, 0, offset_, true, zip64_};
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
    if (!entry.large && !Fits(entry.size, limit_))
        throw Error(Error::Kind::TooLarge);
    std::string descriptor;
    Put32(descriptor, 0x08074b50);
    Put32(descriptor, entry.crc);
    if (entry.large) {
        Put64(descriptor, entry.deflated);
        Put64(descriptor, entry.size);
    } else {
        Put32(descriptor, entry.deflated);
        Put32(descriptor, entry.size);
    }
    put(descriptor);
}

void ZipWriter::putDirectoryRecord(std::string& out, const Entry& entry) const
{
    // Values past the limit stand in the ZIP64 field, in this order, and their own fields say so.
    std::string zip64;
    const auto field = [&](std::uint64_t value) -> std::uint64_t {
        if (Fits(value, limit_))
            return value;
        Put64(zip64, value);
        return kInZip64;
    };
    const std::uint64_t size = field(entry.size);
    const std::uint64_t deflated = field(entry.deflated);
    const std::uint64_t offset = field(entry.offset);
    std::string extra;
    if (!zip64.empty()) {
        Put16(extra, kZip64Field);
        Put16(extra, static_cast<std::uint16_t>(zip64.size()));
        extra += zip64;
    }
    const bool needsZip64 = entry.large || !extra.empty();
    Put32(out, 0x02014b50);
    // Made by MS-DOS, as the name's plain ASCII allows, in the version of zip that it needs.
    Put16(out, needsZip64 ? kZip64Version : 0);
    Put16(out, needsZip64 ? kZip64Version : kVersionNeeded);
    Put16(out, entry.described ? kDescribed : 0);
    Put16(out, kDeflate);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, deflated);
    Put32(out, size);
    Put16(out, static_cast<std::uint16_t>(entry.name.size()));
    Put16(out, static_cast<std::uint16_t>(extra.size()));
    Put16(out, 0); // comment
    Put16(out, 0); // disk
    Put16(out, kTextFile);
    Put32(out, 0); // external attributes
    Put32(out, offset);
    out += entry.name;
    out += extra;
}

void ZipWriter::putEnd(std::uint64_t start, std::uint64_t size)
{
    const std::uint64_t count = entries_.size();
    std::string end;
    const bool zip64 = count >= kCountInZip64 || !Fits(start, limit_) || !Fits(size, limit_);
    if (zip64) {
        // The ZIP64 end of the directory, and where it stands, before the ordinary end.
        const std::uint64_t at = offset_;
        Put32(end, 0x06064b50);
        Put64(end, 44); // the size of the rest of this record
        Put16(end, kZip64Version);
        Put16(end, kZip64Version);
        Put32(end, 0); // this disk
        Put32(end, 0); // the directory's disk
        Put64(end, count);
        Put64(end, count);
        Put64(end, size);
        Put64(end, start);
        Put32(end, 0x07064b50);
        Put32(end, 0); // the disk of the ZIP64 end
        Put64(end, at);
        Put32(end, 1); // disks in all
    }
    const auto count16 = static_cast<std::uint16_t>(zip64 ? kCountInZip64 : count);
    Put32(end, 0x06054b50);
    Put16(end, 0); // this disk
    Put16(end, 0); // the directory's disk
    Put16(end, count16);
    Put16(end, count16);
    Put32(end, zip64 ? kInZip64 : size);
    Put32(end, zip64 ? kInZip64 : start);
    Put16(end, 0); // comment
    put(end);
}

void ZipWriter::finish()
{
    const std::uint64_t start = offset_;
    std::string directory;
    for (const Entry& entry : entries_)
        putDirectoryRecord(directory, entry);
    put(directory);
    putEnd(start, directory.size());
}

} // namespace sheet
