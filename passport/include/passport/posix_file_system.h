// The file system of a POSIX machine, behind the writer's FileSystem interface.
#pragma once

#include "passport/file_system.h"

namespace passport {

// The code of io_codes.h that stands for the same cause as `error` (an errno value): 5 for a
// refused access, 2 for a missing path, 112 for a full disk, and so on. An errno with no
// counterpart keeps its number, unless that number is a code for another cause.
int CodeOfErrno(int error);

class PosixFileSystem final : public FileSystem {
public:
    bool isValidName(std::string_view name) const override;
    Folder openFolder(const std::string& path) override;
    void closeFolder(const Folder& folder) noexcept override;
    FileStatus status(const Folder& folder, const std::string& name) override;
    OpenFile createTemporary(const Folder& folder, std::optional<unsigned> permissions) override;
    void write(const OpenFile& file, std::string_view bytes) override;
    void sync(const OpenFile& file) override;
    void close(const OpenFile& file) override;
    void rename(const Folder& folder, const std::string& from, const std::string& to) override;
    void remove(const Folder& folder, const std::string& name) noexcept override;
    void syncDirectory(const Folder& folder) noexcept override;
};

} // namespace passport
