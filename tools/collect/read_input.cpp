#include "tools/collect/read_input.h"

#include "passport/cp1251.h"
#include "passport/read.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/system_error.h"

#include <functional>

namespace passport::collect {

namespace {

// What tells a reading from another one: the bytes read, or why there were none.
std::size_t Fingerprint(const CollectedFile& file, std::string_view bytes)
{
    return file.refusal.empty() ? std::hash<std::string_view>{}(bytes)
                                : ~std::hash<std::string_view>{}(file.refusal);
}

// A shortage of the tool's own is no fault of the file: the run cannot go on without it.
std::string Failure(const char* what, SystemError error)
{
    const std::string text = SystemErrorText(error);
    if (IsTooManyOpenFiles(error))
        throw RunFailure{text};
    return what + text;
}

// A file refused leaves `file.read` as it was: ReadInput empties it.
void Read(const InputFile& input, const std::vector<Handle>& roots, std::size_t keptProblems,
          ReadContext& context, CollectedFile& file)
{
    file.name = input.name;
    file.fileName = input.fileName();
    file.refusal = input.refusal;
    file.fingerprint = 0;
    file.size = 0;
    if (!file.refusal.empty())
        return;

    SystemError error;
    const Handle* folder = context.folders.folderOf(input, roots, error);
    if (folder == nullptr) {
        file.refusal = Failure("файл не удалось открыть: ", error);
        return;
    }
    OpenedFile opened = OpenToRead(*folder, input.fileName());
    if (Failed(opened.error)) {
        file.refusal = Failure("файл не удалось открыть: ", opened.error);
        return;
    }
    if (!opened.file) {
        file.refusal = NotAFileText(*folder, input.fileName(), opened.type);
        return;
    }
    const bool again = context.limit < kMaxPassportFileSize;
    if (opened.size > kMaxPassportFileSize) {
        file.refusal = Cp1251ToUtf8(FileTooLargeMessage());
        return;
    }
    if (opened.size > context.limit) {
        file.refusal = kGrewWhileCollected;
        return;
    }
    context.admit(opened.size);
    // One byte more than may be read tells a file that has grown since it was looked at, which
    // the reader refuses as too large, or which grew since the first reading.
    std::string& bytes = context.bytes;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(opened.size) + 1);
    if (const SystemError failed = ReadUpTo(opened.file, context.limit + 1, opened.size, bytes);
        Failed(failed)) {
        file.refusal = Failure("файл не удалось прочитать: ", failed);
        return;
    }
    opened.file = Handle();
    if (again && bytes.size() > context.limit) {
        file.refusal = kGrewWhileCollected;
        return;
    }
    file.size = bytes.size();
    ReadPassport(bytes, keptProblems, file.read);
    if (file.size >= context.fingerprintFrom)
        file.fingerprint = Fingerprint(file, bytes);
    // A large file's bytes go as soon as they are read: its row needs the memory.
    if (bytes.capacity() >= kBudgetedFileSize)
        std::string().swap(bytes);
}

} // namespace

const Handle* FolderCache::folderOf(const InputFile& input, const std::vector<Handle>& roots,
                                    SystemError& error)
{
    if (!input.folders || input.folders->empty())
        return &roots[input.root];
    // The files of one folder share its path: most are told by it alone.
    const std::vector<std::string>& path = *input.folders;
    if (folder_ && root_ == input.root && (folders_ == input.folders || *folders_ == path))
        return &folder_;
    root_ = SIZE_MAX;
    folders_ = nullptr;
    folder_ = Handle();
    Handle folder = OpenFolder(roots[input.root], path.front(), error);
    for (std::size_t i = 1; folder && i < path.size(); ++i)
        folder = OpenFolder(folder, path[i], error);
    if (!folder)
        return nullptr;
    folder_ = std::move(folder);
    root_ = input.root;
    folders_ = input.folders;
    return &folder_;
}

void FolderCache::clear()
{
    root_ = SIZE_MAX;
    folders_ = nullptr;
    folder_ = Handle();
}

namespace {
// Whether this thread asked for a table of open files of its own, and got it.
enum class FileTable { Shared, Own, Refused };
thread_local FileTable fileTable = FileTable::Shared;
} // namespace

OwnFiles::OwnFiles(ReadContext& context, bool poolThread) : context_(context), own_(false)
{
    if (!poolThread)
        return;
    if (fileTable == FileTable::Shared) {
        // A folder kept open before is in the table that the thread leaves.
        context_.folders.clear();
        fileTable = OwnFileTable() ? FileTable::Own : FileTable::Refused;
    }
    own_ = fileTable == FileTable::Own;
}

OwnFiles::~OwnFiles()
{
    if (own_)
        context_.folders.clear();
}

void ReadContext::admit(std::uint64_t size)
{
    release();
    if (budget_ == nullptr || size < kBudgetedFileSize)
        return;
    held_ = static_cast<std::size_t>(size) * kMemoryPerFileByte;
    budget_->take(held_);
}

void ReadContext::release()
{
    if (bytes.capacity() >= kBudgetedFileSize)
        std::string().swap(bytes);
    if (held_ > 0)
        budget_->give(held_);
    held_ = 0;
}

CollectedFile ReadInput(const InputFile& input, const std::vector<Handle>& roots,
                        std::size_t keptProblems, ReadContext& context)
{
    CollectedFile file;
    ReadInput(input, roots, keptProblems, context, file);
    return file;
}

void TakeFingerprint(CollectedFile& file, const ReadContext& context)
{
    if (file.refusal.empty() && file.size < context.fingerprintFrom)
        file.fingerprint = Fingerprint(file, context.bytes);
}

void ReadInput(const InputFile& input, const std::vector<Handle>& roots, std::size_t keptProblems,
               ReadContext& context, CollectedFile& file)
{
    Read(input, roots, keptProblems, context, file);
    if (!file.refusal.empty()) {
        // Nothing of the file was read, or what was is no reading of it.
        file.read = {};
        file.size = 0;
        file.fingerprint = Fingerprint(file, {});
    }
}

} // namespace passport::collect
