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
    FileStatus status(const std::string& name) override;
    OpenFile createTemporary(std::optional<unsigned> permissions) override;
    void write(const OpenFile& file, std::string_view bytes) override;
    void sync(const OpenFile& file) override;
    void close(const OpenFile& file) override;
    void rename(const std::string& from, const std::string& to) override;
    void remove(const std::string& name) noexcept override;
    void syncDirectory() noexcept override;
};

} // namespace passport
