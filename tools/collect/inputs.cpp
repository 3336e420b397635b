#include "tools/collect/inputs.h"

#include "passport/cp1251.h"
#include "passport/posix_file.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace passport::collect {

namespace {

// A name that is only ".txt" is a hidden file without an extension.
bool HasTxtExtension(std::string_view name)
{
    return name.size() > kTxtExtension.size() && EndsWithTxt(name);
}

struct Entry {
    std::string name;
    unsigned char type = DT_UNKNOWN;
};

// A file is the same file, however it was reached, when it has the same name in the same folder.
using FileKey = std::tuple<dev_t, ino_t, std::string>;

class Finder {
public:
    explicit Finder(bool prefixArguments) : prefixArguments_(prefixArguments) {}

    void addFile(const std::string& argument, const struct stat& st)
    {
        const std::filesystem::path path(argument);
        const std::string parent = path.has_parent_path() ? path.parent_path().string() : ".";
        struct stat folder {};
        const bool known = ::stat(parent.c_str(), &folder) == 0;
        const std::string name = path.filename().string();
        if (known && ((walked_.contains({folder.st_dev, folder.st_ino}) && HasTxtExtension(name)) ||
                      !named_.emplace(folder.st_dev, folder.st_ino, name).second))
            return;
        InputFile file{argument, {}, DisplayName(argument), {}};
        if (!S_ISREG(st.st_mode))
            file.refusal = NotAFileText(AT_FDCWD, argument.c_str(), st.st_mode);
        inputs_.files.push_back(std::move(file));
    }

    void addFolder(const std::string& argument)
    {
        UniqueFd folder(::open(argument.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) {
            inputs_.errors.push_back("папку " + DisplayName(argument) +
                                     " не удалось прочитать: " + SystemErrorText(errno));
            return;
        }
        const std::size_t before = inputs_.files.size();
        std::vector<std::string> inside;
        if (const int error = walk(argument, std::move(folder), inside); error != 0) {
            inputs_.errors.push_back("папку " + DisplayName(argument) +
                                     " не удалось прочитать: " + SystemErrorText(error));
            return;
        }
        if (inputs_.files.size() == before)
            inputs_.notices.push_back("в папке " + DisplayName(argument) + " нет файлов *.txt");
    }

    Inputs take() { return std::move(inputs_); }
    std::vector<std::string>& errors() { return inputs_.errors; }

private:
    // Adds the entries of the open folder at `inside` below `argument`; returns the errno when
    // the folder itself cannot be listed.
    int walk(const std::string& argument, UniqueFd folder, std::vector<std::string>& inside)
    {
        struct stat self {};
        if (::fstat(folder.get(), &self) != 0)
            return errno;
        std::vector<Entry> entries;
        if (const int error = list(folder, entries); error != 0)
            return error;
        // A folder reached again has all its files in the table already; so have the files that
        // were named on the command line.
        const bool again = !walked_.emplace(self.st_dev, self.st_ino).second;

        for (Entry& entry : entries) {
            const char* name = entry.name.c_str();
            struct stat st {};
            if (entry.type == DT_UNKNOWN) {
                if (::fstatat(folder.get(), name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone since the listing
                entry.type = static_cast<unsigned char>(IFTODT(st.st_mode));
            }
            inside.push_back(entry.name);
            if (entry.type == DT_DIR) {
                subfolder(argument, folder.get(), inside);
            } else if (HasTxtExtension(entry.name)) {
                if (!again &&
                    (named_.empty() || !named_.contains({self.st_dev, self.st_ino, entry.name}))) {
                    InputFile file{argument, inside, shownName(argument, inside), {}};
                    if (entry.type != DT_REG)
                        file.refusal = NotAFileText(folder.get(), name,
                                                    static_cast<mode_t>(DTTOIF(entry.type)));
                    inputs_.files.push_back(std::move(file));
                }
            } else if (entry.type == DT_LNK) {
                noticeLinkedFolder(folder.get(), argument, inside);
            }
            inside.pop_back();
        }
        return 0;
    }

    void subfolder(const std::string& argument, int parent, std::vector<std::string>& inside)
    {
        const auto refuse = [&](std::string why) {
            inputs_.files.push_back(
                {argument, inside, shownName(argument, inside), std::move(why)});
        };
        if (inside.size() > kMaxFolderDepth) {
            refuse("папка вложена глубже " + std::to_string(kMaxFolderDepth) +
                   " уровней: её файлы не прочитаны");
            return;
        }
        UniqueFd folder(::openat(parent, inside.back().c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder) {
            refuse("папку не удалось прочитать: " + SystemErrorText(errno));
            return;
        }
        if (const int error = walk(argument, std::move(folder), inside); error != 0)
            refuse("папку не удалось прочитать: " + SystemErrorText(error));
    }

    // A link to a folder is not followed; say so, since its files may have been meant.
    void noticeLinkedFolder(int folder, const std::string& argument,
                            const std::vector<std::string>& inside)
    {
        struct stat target {};
        if (::fstatat(folder, inside.back().c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode)) {
            inputs_.notices.push_back(shownName(argument, inside) +
                                      ": символическая ссылка на папку, по ссылкам программа не "
                                      "ходит");
        }
    }

    static int list(const UniqueFd& folder, std::vector<Entry>& entries)
    {
        // The listing gets a descriptor of its own, so that `folder` stays usable after it.
        const int copy = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return errno;
        DIR* dir = ::fdopendir(copy);
        if (dir == nullptr) {
            const int error = errno;
            ::close(copy);
            return error;
        }
        int error = 0;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                error = errno;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..")
                entries.push_back({std::string(name), entry->d_type});
        }
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        return error;
    }

    std::string shownName(const std::string& argument, const std::vector<std::string>& inside) const
    {
        std::string path;
        if (prefixArguments_) {
            path = argument;
            if (!path.ends_with('/'))
                path += '/';
        }
        for (std::size_t i = 0; i < inside.size(); ++i) {
            if (i > 0)
                path += '/';
            path += inside[i];
        }
        return DisplayName(path);
    }

    bool prefixArguments_;
    Inputs inputs_;
    // One row per file, however often it is named: the folders whose files were all taken, and
    // the files taken one by one.
    std::set<std::pair<dev_t, ino_t>> walked_;
    std::set<FileKey> named_;
};

} // namespace

std::string InputFile::fileName() const
{
    return inside.empty() ? std::filesystem::path(argument).filename().string() : inside.back();
}

bool EndsWithTxt(std::string_view name)
{
    return name.size() >= kTxtExtension.size() &&
           std::equal(kTxtExtension.begin(), kTxtExtension.end(),
                      name.end() - std::ptrdiff_t(kTxtExtension.size()), [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

std::string DisplayName(std::string_view path)
{
    return IsValidUtf8(path) ? std::string(path) : Cp1251ToUtf8(path);
}

Inputs FindInputs(std::span<const std::string> arguments)
{
    // A single folder's files are named by their paths inside it; beside other arguments each
    // path begins with the argument that it was found in, so that every name stays unique.
    struct stat first {};
    const bool oneFolder = arguments.size() == 1 && ::lstat(arguments[0].c_str(), &first) == 0 &&
                           S_ISDIR(first.st_mode);
    Finder finder(!oneFolder);
    for (const std::string& argument : arguments) {
        struct stat st {};
        if (::lstat(argument.c_str(), &st) != 0) {
            finder.errors().push_back(DisplayName(argument) + ": " + SystemErrorText(errno));
            continue;
        }
        if (S_ISDIR(st.st_mode))
            finder.addFolder(argument);
        else
            finder.addFile(argument, st);
    }
    return finder.take();
}

} // namespace passport::collect
