#include "tools/collect/output.h"

#include "passport/atomic_write.h"
#include "passport/file.h"
#include "tools/collect/interruption.h"
#include "tools/collect/system_error.h"
#include "tools/collect/table_folder.h"

#include <cerrno>

namespace passport::collect {

namespace {

// The system's file system, in the one folder of the table, opened already: what the safe replace
// does there, and what it must not. The temporary file's coming and going is told to the
// interruption, so that a signal never leaves it behind.
class TableFolder final : public FileSystem {
public:
    TableFolder(const Handle& folder, unsigned usualPermissions)
        : folder_(folder), usualPermissions_(usualPermissions), system_(TableFileSystem())
    {}

    bool isValidName(std::string_view name) const override { return system_.isValidName(name); }
    Folder openFolder(const std::string&) override { return Folder{folder_.native()}; }
    void closeFolder(const Folder&) noexcept override {}

    FileStatus status(const Folder& folder, const std::string& name) override
    {
        return CheckedStatus(folder_, name, system_.status(folder, name), usualPermissions_);
    }

    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override
    {
        const auto held = interruption::Hold();
        OpenFile file = system_.createTemporary(folder, permissions);
        interruption::SetTemporary(folder_.native(), file.name, file.handle);
        return file;
    }
    void write(const OpenFile& file, std::string_view bytes) override
    {
        system_.write(file, bytes);
    }
    void sync(const OpenFile& file) override { system_.sync(file); }
    void close(const OpenFile& file) override
    {
        const auto held = interruption::Hold();
        interruption::SetTemporary(folder_.native(), file.name, kNoHandle);
        system_.close(file);
    }
    void rename(const Folder& folder, const std::string& from, const std::string& to) override
    {
        const auto held = interruption::Hold();
        system_.rename(folder, from, to);
        interruption::SetWritten();
    }
    void remove(const Folder& folder, const std::string& name) noexcept override
    {
        const auto held = interruption::Hold();
        system_.remove(folder, name);
        interruption::SetTemporary(kNoHandle, {}, kNoHandle);
    }
    void syncDirectory(const Folder& folder) noexcept override { system_.syncDirectory(folder); }

private:
    const Handle& folder_;
    unsigned usualPermissions_;
    FileSystem& system_;
};

} // namespace

TableFile::TableFile(const std::string& path) : usualPermissions_(UsualPermissions())
{
    SystemError error;
    folder_ = OpenTableFolder(path, name_, error);
    if (!folder_)
        failure_ = SystemErrorText(error);
    else
        failure_ = check();
    // The old table leaves the cache as the run starts, on a thread of its own: its pages would
    // otherwise be dropped in the replace, after the sync, with nothing else left to do, and the
    // memory they free serves the readings' drafts and the new table's pages instead of memory
    // that the system has to find for them.
    if (!failure_ && existed_)
        dropping_ = std::jthread([this] { DropCachedFile(folder_, name_); });
}

std::optional<std::string> TableFile::check()
{
    TableFolder fileSystem(folder_, usualPermissions_);
    try {
        const FileStatus status = fileSystem.status(Folder{folder_.native()}, name_);
        existed_ = status.type != FileStatus::Type::Missing;
        if (status.type == FileStatus::Type::Folder)
            return SystemErrorText(EISDIR);
        if (status.type == FileStatus::Type::Regular && !status.writable)
            return SystemErrorText(EACCES);
    } catch (const IOError& error) {
        return IOErrorText(error);
    } catch (const SourceFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

std::optional<std::string> TableFile::write(const ByteSource& source)
{
    if (failure_)
        return failure_;
    dropping_ = {};
    TableFolder fileSystem(folder_, usualPermissions_);
    try {
        // The folder's path is not used: the folder is open already.
        WriteFileAtomically(fileSystem, ".", name_, source);
    } catch (const IOError& error) {
        return IOErrorText(error);
    } catch (const SourceFailure& failure) {
        return failure.message;
    }
    return std::nullopt;
}

} // namespace passport::collect
