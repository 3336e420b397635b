#include "tools/collect/output.h"

#include "tools/collect/system_error.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace passport::collect {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::string> Write(std::FILE* file, std::string_view bytes)
{
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
        return SystemErrorText(errno != 0 ? errno : EIO);
    return std::nullopt;
}

} // namespace

std::optional<std::string> ReplaceFile(const fs::path& path, const FileWriter& write)
{
    std::string name = ".";
    name += path.filename().string();
    name += '.';
    name += std::to_string(getpid());
    name += ".part";
    fs::path temporary = path;
    temporary.replace_filename(name);
    // Creating it first tells why the folder cannot take the table, before any work is done.
    errno = 0;
    if (std::FILE* probe = std::fopen(temporary.c_str(), "wb"))
        std::fclose(probe);
    else
        return SystemErrorText(errno);

    std::error_code ignored;
    if (std::optional<std::string> failure = write(temporary)) {
        fs::remove(temporary, ignored);
        return failure;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, ignored);
        return SystemErrorText(error);
    }
    return std::nullopt;
}

std::optional<std::string> WriteBytes(const fs::path& path, std::string_view bytes)
{
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return SystemErrorText(errno);
    if (std::optional<std::string> failure = Write(file.get(), bytes))
        return failure;
    errno = 0;
    if (std::fclose(file.release()) != 0)
        return SystemErrorText(errno != 0 ? errno : EIO);
    return std::nullopt;
}

std::optional<std::string> WriteToStandardOutput(std::string_view bytes)
{
    return Write(stdout, bytes);
}

} // namespace passport::collect
