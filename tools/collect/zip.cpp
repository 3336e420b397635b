#include "tools/collect/zip.h"

#include "tools/collect/output.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <zlib.h>

namespace passport::collect {

namespace {

// Of a sheet's XML, level 3 keeps nine tenths of what zlib's default level 6 saves, in little
// more than a quarter of its time.
constexpr int kLevel = 3;

// Every entry claims the same time, so that one table gives the same archive whenever it is made.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = (1 << 5) | 1; // 1980-01-01
constexpr std::uint16_t kVersionNeeded = 20;     // deflate
constexpr std::uint16_t kDescribed = 1 << 3;     // sizes after the data
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kTextFile = 1;

} // namespace

const std::string kZipTooLarge = "книга Excel вышла бы больше 4 ГиБ, а такой программа не пишет";

namespace {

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

std::string DeflateFailure()
{
    return "книгу Excel не удалось сжать: " + SystemErrorText(ENOMEM);
}

// One zlib stream, made once and reset for every text, that deflates texts as raw deflate.
class Deflater {
public:
    Deflater()
        : ok_(deflateInit2(&z_, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK)
    {}
    ~Deflater()
    {
        if (ok_)
            deflateEnd(&z_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `text` deflated, ending in a final block (Z_FINISH) or on a byte boundary (Z_SYNC_FLUSH).
    std::string run(std::string_view text, int flush)
    {
        if (!ok_ || deflateReset(&z_) != Z_OK || text.size() > std::numeric_limits<uInt>::max() / 2)
            throw SourceFailure{DeflateFailure()};
        std::string out(deflateBound(&z_, static_cast<uLong>(text.size())) + 16, '\0');
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z_.avail_in = static_cast<uInt>(text.size());
        std::size_t used = 0;
        for (;;) {
            z_.next_out = reinterpret_cast<Bytef*>(out.data() + used);
            z_.avail_out = static_cast<uInt>(out.size() - used);
            const int result = deflate(&z_, flush);
            used = out.size() - z_.avail_out;
            if (result == Z_STREAM_ERROR)
                throw SourceFailure{DeflateFailure()};
            if (z_.avail_out != 0 && (flush != Z_FINISH || result == Z_STREAM_END))
                break;
            out.resize(out.size() * 2);
        }
        out.resize(used);
        return out;
    }

private:
    z_stream z_{};
    bool ok_;
};

std::uint32_t Crc(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

} // namespace

ZipWriter::ZipWriter(const ByteSink& write, std::uint64_t limit) : write_(write), limit_(limit) {}

void ZipWriter::put(std::string_view bytes)
{
    offset_ += bytes.size();
    if (offset_ > limit_)
        throw SourceFailure{kZipTooLarge};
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
    Deflater deflater;
    const std::string deflated = deflater.run(bytes, Z_FINISH);
    Entry entry{std::string(name), Crc(bytes), deflated.size(), bytes.size(), offset_, false};
    if (entry.size > limit_)
        throw SourceFailure{kZipTooLarge};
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
        throw SourceFailure{kZipTooLarge};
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

// Segments waiting, being deflated, or deflated and not yet handed on, in the stream's order.
struct ParallelDeflate::Shared {
    struct Job {
        std::string text;
        std::string deflated;
        std::uint32_t crc = 0;
        std::size_t size = 0; // of the text
        bool done = false;
    };

    std::mutex mutex;
    std::condition_variable work; // a job came, or the threads stop
    std::condition_variable done; // a job was deflated
    std::deque<Job> jobs;         // in the stream's order
    std::size_t claimed = 0;      // jobs from the front that a thread took
    std::size_t limit = 1;        // of jobs in the queue
    bool stop = false;
    std::exception_ptr failure;
    std::vector<std::jthread> threads;
    Deflater own; // of the caller's thread, when there are no others

    static void deflate(Job& job, Deflater& deflater)
    {
        job.deflated = deflater.run(job.text, Z_SYNC_FLUSH);
        job.crc = Crc(job.text);
        job.size = job.text.size();
        job.text = std::string();
    }

    void run()
    {
        Deflater deflater;
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stop || claimed < jobs.size(); });
            if (stop)
                return;
            Job& job = jobs[claimed++]; // a deque keeps its elements in place as it grows
            lock.unlock();
            try {
                deflate(job, deflater);
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                job.done = true;
                done.notify_all();
                continue;
            }
            lock.lock();
            job.done = true;
            done.notify_all();
        }
    }
};

ParallelDeflate::ParallelDeflate(const ByteSink& out, unsigned threads, std::size_t segment)
    : out_(out), segment_(segment), shared_(std::make_unique<Shared>())
{
    // Enough segments in flight that every thread has one and the next waits, few enough that
    // they take little memory.
    shared_->limit = 2 * (static_cast<std::size_t>(threads) + 1);
    try {
        for (unsigned k = 0; k < threads; ++k)
            shared_->threads.emplace_back([this] { shared_->run(); });
    } catch (...) {
        {
            const std::lock_guard lock(shared_->mutex);
            shared_->stop = true;
        }
        shared_->work.notify_all();
        throw;
    }
}

ParallelDeflate::~ParallelDeflate()
{
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->work.notify_all();
    shared_->threads.clear();
}

void ParallelDeflate::write(std::string_view text)
{
    if (!pending_.empty()) {
        const std::size_t part = std::min(text.size(), segment_ - pending_.size());
        pending_.append(text.substr(0, part));
        text.remove_prefix(part);
        if (pending_.size() < segment_)
            return;
        submit(std::exchange(pending_, std::string()));
    }
    for (; text.size() >= segment_; text.remove_prefix(segment_))
        submit(std::string(text.substr(0, segment_)));
    pending_.assign(text);
}

void ParallelDeflate::submit(std::string&& segment)
{
    Shared& s = *shared_;
    if (s.threads.empty()) {
        Shared::Job job;
        job.text = std::move(segment);
        Shared::deflate(job, s.own);
        {
            const std::lock_guard lock(s.mutex);
            s.jobs.push_back(std::move(job));
            s.jobs.back().done = true;
            ++s.claimed;
        }
        emit(false);
        return;
    }
    while (s.jobs.size() >= s.limit)
        emit(true);
    {
        const std::lock_guard lock(s.mutex);
        s.jobs.emplace_back().text = std::move(segment);
    }
    s.work.notify_one();
    emit(false);
}

// Hands on the deflated segments at the front; with `wait`, at least one, waiting for it.
void ParallelDeflate::emit(bool wait)
{
    Shared& s = *shared_;
    for (;;) {
        Shared::Job job;
        {
            std::unique_lock lock(s.mutex);
            if (wait)
                s.done.wait(lock,
                            [&] { return s.failure || (!s.jobs.empty() && s.jobs.front().done); });
            if (s.failure)
                std::rethrow_exception(s.failure);
            if (s.jobs.empty() || !s.jobs.front().done)
                return;
            job = std::move(s.jobs.front());
            s.jobs.pop_front();
            --s.claimed;
        }
        wait = false;
        crc_ = static_cast<std::uint32_t>(
            crc32_combine(crc_, job.crc, static_cast<z_off_t>(job.size)));
        size_ += job.size;
        out_(job.deflated);
    }
}

void ParallelDeflate::finish()
{
    if (!pending_.empty())
        submit(std::exchange(pending_, std::string()));
    while (!shared_->jobs.empty())
        emit(true);
    // The final block, empty, after the last segment's boundary.
    static constexpr char kFinal[] = {0x03, 0x00};
    out_(std::string_view(kFinal, sizeof kFinal));
}

} // namespace passport::collect
