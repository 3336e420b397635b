#include "tools/collect/inputs.h"

#include "passport/utf8.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/names.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

namespace passport::collect {

namespace {

// A name that is only ".txt" is a hidden file without an extension.
bool HasTxtExtension(std::string_view name)
{
    return name.size() > kTxtExtension.size() && EndsWithTxt(name);
}

// A file is the same file, however it was reached, when it has the same name in the same folder.
using FileKey = std::tuple<FileId, std::string>;

// The entries in the order of their names. Their places are sorted, and the entries moved once
// into them: a folder of thousands of files would otherwise move each entry many times.
void SortByName(std::vector<ListedEntry>& entries)
{
    std::vector<ListedEntry*> order;
    order.reserve(entries.size());
    for (ListedEntry& entry : entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const ListedEntry* a, const ListedEntry* b) { return a->name < b->name; });
    std::vector<ListedEntry> sorted;
    sorted.reserve(entries.size());
    for (ListedEntry* entry : order)
        sorted.push_back(std::move(*entry));
    entries = std::move(sorted);
}

// How the table shows each entry of one folder: as DisplayName does, except that a name that is
// not UTF-8 and reads, taken as Windows-1251, as the UTF-8 name of another entry there is
// escaped, so that two entries never show the same path.
std::vector<std::string> ShownNames(const std::vector<ListedEntry>& entries)
{
    std::vector<std::string> shown;
    shown.reserve(entries.size());
    // Most folders hold only names in UTF-8, which are shown as they are: the UTF-8 names are
    // looked up only in a folder that has another name.
    const bool allUtf8 = std::all_of(entries.begin(), entries.end(), [](const ListedEntry& entry) {
        return IsValidUtf8(entry.name);
    });
    if (allUtf8) {
        for (const ListedEntry& entry : entries)
            shown.push_back(entry.name);
        return shown;
    }
    std::set<std::string_view> utf8;
    for (const ListedEntry& entry : entries) {
        if (IsValidUtf8(entry.name))
            utf8.insert(entry.name);
    }
    for (const ListedEntry& entry : entries) {
        if (IsValidUtf8(entry.name)) {
            shown.push_back(entry.name);
            continue;
        }
        std::string decoded = ForeignName(entry.name);
        shown.push_back(utf8.contains(decoded) ? EscapedName(entry.name) : std::move(decoded));
    }
    return shown;
}

// The same for the arguments, which are paths.
std::vector<std::string> ShownArguments(std::span<const std::string> arguments)
{
    std::map<std::string, std::set<std::string_view>> bytesOf;
    std::vector<std::string> shown;
    for (const std::string& argument : arguments) {
        shown.push_back(DisplayName(argument));
        bytesOf[shown.back()].insert(argument);
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (bytesOf[shown[i]].size() > 1 && !IsValidUtf8(arguments[i]))
            shown[i] = EscapedName(arguments[i]);
    }
    return shown;
}

class Finder {
public:
    explicit Finder(bool single) : single_(single) {}

    void add(const std::string& argument, const std::string& shown)
    {
        const ArgumentPath path = SplitArgument(argument);
        SystemError error;
        const std::size_t parent = parentRoot(path.folder, error);
        EntryType type = EntryType::Regular;
        if (!Failed(error))
            error = TypeIn(inputs_.roots[parent], path.name, type);
        if (Failed(error)) {
            fail(shown + ": " + SystemErrorText(error), error);
            return;
        }
        if (type == EntryType::Folder) {
            Handle folder = OpenFolder(inputs_.roots[parent], path.name, error);
            if (folder) {
                addFolder(shown, std::move(folder));
                return;
            }
            // A folder swapped for a link or a file since it was looked at is that now.
            if (Failed(TypeIn(inputs_.roots[parent], path.name, type)) ||
                type == EntryType::Folder) {
                fail("папку " + shown + " не удалось прочитать: " + SystemErrorText(error), error);
                return;
            }
        }
        addFile(shown, parent, path.name, type);
    }

    bool failed() const { return failed_; }
    Inputs take() { return std::move(inputs_); }

private:
    // An argument that cannot be read makes the run fail, but the others are still looked at
    // so that every such argument is said at once; with too few open files nothing more can be.
    void fail(std::string error, SystemError cause = {})
    {
        inputs_.errors.push_back(std::move(error));
        failed_ = failed_ || IsTooManyOpenFiles(cause);
    }

    // The open folder that holds file arguments under the path `folder`, which is opened once
    // for all of them.
    std::size_t parentRoot(const std::string& folder, SystemError& error)
    {
        if (const auto known = parents_.find(folder); known != parents_.end())
            return known->second;
        Handle handle = OpenParent(folder, error);
        FileId id;
        if (!Failed(error))
            error = IdOf(handle, id);
        if (Failed(error))
            return 0;
        const std::size_t root = addRoot(std::move(handle), id);
        parents_.emplace(folder, root);
        return root;
    }

    std::size_t addRoot(Handle handle, const FileId& id)
    {
        inputs_.roots.push_back(std::move(handle));
        rootIds_.push_back(id);
        return inputs_.roots.size() - 1;
    }

    void addFile(const std::string& shown, std::size_t parent, const std::string& name,
                 EntryType type)
    {
        const FileId& folder = rootIds_[parent];
        if ((walked_.contains(folder) && HasTxtExtension(name)) ||
            !named_.emplace(folder, name).second)
            return;
        InputFile file{parent, {name}, shown, {}};
        if (type != EntryType::Regular)
            file.refusal = NotAFileText(inputs_.roots[parent], name, type);
        inputs_.files.push_back(std::move(file));
    }

    void addFolder(const std::string& shown, Handle folder)
    {
        FileId id;
        if (const SystemError error = IdOf(folder, id); Failed(error)) {
            fail("папку " + shown + " не удалось прочитать: " + SystemErrorText(error), error);
            return;
        }
        separator_ = SeparatorAfter(shown);
        prefix_ = single_                                       ? std::string()
                  : !shown.empty() && IsSeparator(shown.back()) ? shown
                                                                : shown + separator_;
        const std::size_t root = addRoot(std::move(folder), id);
        const std::size_t found = found_;
        std::vector<std::string> inside;
        std::vector<std::string> shownInside;
        if (const SystemError error = walk(root, inputs_.roots[root], inside, shownInside);
            Failed(error)) {
            fail("папку " + shown + " не удалось прочитать: " + SystemErrorText(error), error);
            return;
        }
        if (found_ == found && !failed_)
            inputs_.notices.push_back("в папке " + shown + " нет файлов *.txt");
    }

    // Adds the entries of the open `folder` at `inside` below the root; returns the error when
    // the folder itself cannot be listed.
    SystemError walk(std::size_t root, const Handle& folder, std::vector<std::string>& inside,
                     std::vector<std::string>& shown)
    {
        FileId self;
        if (const SystemError error = IdOf(folder, self); Failed(error))
            return error;
        std::vector<ListedEntry> entries;
        if (const SystemError error = ListFolder(folder, entries); Failed(error))
            return error;
        SortByName(entries);
        const std::vector<std::string> names = ShownNames(entries);
        // A folder reached again has all its files in the table already; so have the files that
        // were named on the command line.
        const bool again = !walked_.insert(self).second;

        for (std::size_t e = 0; e < entries.size() && !failed_; ++e) {
            const ListedEntry& entry = entries[e];
            inside.push_back(entry.name);
            shown.push_back(names[e]);
            if (entry.type == EntryType::Folder) {
                subfolder(root, folder, inside, shown);
            } else if (HasTxtExtension(entry.name)) {
                ++found_;
                if (!again && (named_.empty() || !named_.contains({self, entry.name}))) {
                    InputFile file{root, inside, shownName(shown), {}};
                    if (entry.type != EntryType::Regular)
                        file.refusal = NotAFileText(folder, entry.name, entry.type);
                    inputs_.files.push_back(std::move(file));
                }
            } else if (entry.type == EntryType::Link) {
                noticeLinkedFolder(folder, entry.name, shown);
            }
            inside.pop_back();
            shown.pop_back();
        }
        return {};
    }

    void subfolder(std::size_t root, const Handle& parent, std::vector<std::string>& inside,
                   std::vector<std::string>& shown)
    {
        const auto refuse = [&](std::string why) {
            inputs_.files.push_back({root, inside, shownName(shown), std::move(why)});
        };
        // Without open files to spare the rest of the tree cannot be walked either.
        const auto failure = [&](SystemError error) {
            if (IsTooManyOpenFiles(error))
                fail("папку " + shownName(shown) +
                         " не удалось прочитать: " + SystemErrorText(error),
                     error);
            else
                refuse("папку не удалось прочитать: " + SystemErrorText(error));
        };
        if (inside.size() > kMaxFolderDepth) {
            refuse("папка вложена глубже " + std::to_string(kMaxFolderDepth) +
                   " уровней: её файлы не прочитаны");
            return;
        }
        SystemError error;
        const Handle folder = OpenFolder(parent, inside.back(), error);
        if (!folder) {
            failure(error);
            return;
        }
        if (const SystemError walkError = walk(root, folder, inside, shown); Failed(walkError))
            failure(walkError);
    }

    // A link to a folder is not followed; say so, since its files may have been meant.
    void noticeLinkedFolder(const Handle& folder, const std::string& name,
                            const std::vector<std::string>& shown)
    {
        SystemError error;
        if (LinkTargetOf(folder, name, error) == LinkTarget::Folder) {
            inputs_.notices.push_back(shownName(shown) +
                                      ": символическая ссылка на папку, по ссылкам программа не "
                                      "ходит");
        }
    }

    std::string shownName(const std::vector<std::string>& shown) const
    {
        std::string path = prefix_;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (i > 0)
                path += separator_;
            path += shown[i];
        }
        return path;
    }

    bool single_;
    std::string prefix_;   // of the names found in the folder argument being walked
    char separator_ = '/'; // between them
    Inputs inputs_;
    std::vector<FileId> rootIds_;
    std::map<std::string, std::size_t> parents_; // of file arguments, by path
    std::size_t found_ = 0;                      // *.txt entries seen in folders
    bool failed_ = false;
    // One row per file, however often it is named: the folders whose files were all taken, and
    // the files taken one by one.
    std::set<FileId> walked_;
    std::set<FileKey> named_;
};

} // namespace

bool EndsWithTxt(std::string_view name)
{
    return name.size() >= kTxtExtension.size() &&
           std::equal(kTxtExtension.begin(), kTxtExtension.end(),
                      name.end() - std::ptrdiff_t(kTxtExtension.size()), [](char a, char b) {
                          return a == std::tolower(static_cast<unsigned char>(b));
                      });
}

Inputs FindInputs(std::span<const std::string> arguments)
{
    // A single folder's files are named by their paths inside it; beside other arguments each
    // path begins with the argument that it was found in, so that every name stays unique.
    const std::vector<std::string> shown = ShownArguments(arguments);
    Finder finder(arguments.size() == 1);
    for (std::size_t i = 0; i < arguments.size() && !finder.failed(); ++i)
        finder.add(arguments[i], shown[i]);
    return finder.take();
}

} // namespace passport::collect
