#include "tools/collect/inputs.h"

#include "passport/utf8.h"
#include "tools/collect/file_kind.h"
#include "tools/collect/names.h"
#include "tools/collect/pool/ordered_pool.h"
#include "tools/collect/pool/thread_count.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <variant>

namespace passport::collect {

namespace {

// A name that is only ".txt" is a hidden file without an extension.
bool HasTxtExtension(std::string_view name)
{
    return name.size() > kTxtExtension.size() && EndsWithTxt(name);
}

// A file is the same file, however it was reached, when it has the same name in the same folder.
using FileKey = std::tuple<FileId, std::string>;

// The first bytes of `name` as a number that orders names as their bytes do, as far as they go.
std::uint64_t LeadingBytes(const std::string& name)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < sizeof key; ++i)
        key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
    return key;
}

// The entries in the order of their names. Their places are sorted, and the entries moved once
// into them: a folder of thousands of files would otherwise move each entry many times. The
// places carry the names' first bytes, which tell most names apart without reaching the names.
void SortByName(std::vector<ListedEntry>& entries)
{
    std::vector<std::pair<std::uint64_t, ListedEntry*>> order;
    order.reserve(entries.size());
    for (ListedEntry& entry : entries)
        order.emplace_back(LeadingBytes(entry.name), &entry);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
    });
    std::vector<ListedEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, entry] : order)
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

// What the walk found in one folder below a folder argument, in the order of its entries'
// names. Folders are listed on many threads, each from its argument's folder one name at a time;
// what they found is then taken into the table in one order, on the caller's thread.
struct Listing;

// A *.txt entry: a row, unless its folder or the file itself is in the table already.
struct TxtEntry {
    InputFile file;
};
// A subfolder that is not read, and says why.
struct FolderNotRead {
    InputFile file;
};
// A link to a folder, which is said but not followed.
struct LinkNotice {
    std::string text;
};
using Found = std::variant<TxtEntry, FolderNotRead, LinkNotice, std::unique_ptr<Listing>>;

// The folder argument that a listing is below, and how the names found there are shown.
struct WalkedArgument {
    std::size_t root = 0; // Inputs::roots
    std::string prefix;   // of the names found
    char separator = '/'; // between them
};

struct Listing {
    const WalkedArgument* argument = nullptr;
    std::vector<std::string> inside; // its path below the argument's folder
    std::string shown;               // its name as the table shows it, the prefix first
    SystemError error;               // it could not be opened or listed
    FileId id;
    std::vector<Found> found;
    std::size_t files = 0; // of `found`, the rows that it may give
};

// The folder that `listing` is, opened as its path leads from its argument's folder, one name
// at a time and never through a link. A subfolder is reached again this way rather than through
// its parent's handle, so that the folders waiting to be listed hold no handle open.
Handle OpenListed(const Listing& listing, const std::vector<Handle>& roots, SystemError& error)
{
    Handle folder = OpenFolder(roots[listing.argument->root], listing.inside.front(), error);
    for (std::size_t i = 1; folder && i < listing.inside.size(); ++i)
        folder = OpenFolder(folder, listing.inside[i], error);
    return folder;
}

// Lists the folder of `listing` and makes what the table needs of each entry; a failure is left
// in its error.
void List(Listing& listing, const std::vector<Handle>& roots)
{
    Handle opened;
    if (!listing.inside.empty()) {
        opened = OpenListed(listing, roots, listing.error);
        if (!opened)
            return;
    }
    const Handle& folder = listing.inside.empty() ? roots[listing.argument->root] : opened;
    if (listing.error = IdOf(folder, listing.id); Failed(listing.error))
        return;
    std::vector<ListedEntry> entries;
    if (listing.error = ListFolder(folder, entries); Failed(listing.error))
        return;
    SortByName(entries);
    const std::vector<std::string> names = ShownNames(entries);
    const WalkedArgument& argument = *listing.argument;
    const std::string base =
        listing.inside.empty() ? argument.prefix : listing.shown + argument.separator;
    const auto path = [&](const std::string& name) {
        std::vector<std::string> inside;
        inside.reserve(listing.inside.size() + 1);
        inside = listing.inside;
        inside.push_back(name);
        return inside;
    };
    // One path for all the entries of the folder: a folder of thousands of files would otherwise
    // take thousands of small allocations, each on the walk's threads.
    const InputFile::Folders folders =
        listing.inside.empty() ? nullptr
                               : std::make_shared<const std::vector<std::string>>(listing.inside);
    listing.found.reserve(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const ListedEntry& entry = entries[e];
        if (entry.type == EntryType::Folder) {
            if (listing.inside.size() + 1 > kMaxFolderDepth) {
                listing.found.emplace_back(
                    FolderNotRead{{argument.root, folders, entry.name, base + names[e],
                                   "папка вложена глубже " + std::to_string(kMaxFolderDepth) +
                                       " уровней: её файлы не прочитаны"}});
                ++listing.files;
                continue;
            }
            auto subfolder = std::make_unique<Listing>();
            subfolder->argument = &argument;
            subfolder->inside = path(entry.name);
            subfolder->shown = base + names[e];
            listing.found.emplace_back(std::move(subfolder));
        } else if (HasTxtExtension(entry.name)) {
            InputFile file{argument.root, folders, entry.name, base + names[e], {}};
            if (entry.type != EntryType::Regular)
                file.refusal = NotAFileText(folder, entry.name, entry.type);
            listing.found.emplace_back(TxtEntry{std::move(file)});
            ++listing.files;
        } else if (entry.type == EntryType::Link) {
            // A link to a folder is not followed; it is said, since its files may have been
            // meant.
            SystemError error;
            if (LinkTargetOf(folder, entry.name, error) == LinkTarget::Folder)
                listing.found.emplace_back(
                    LinkNotice{base + names[e] +
                               ": символическая ссылка на папку, по ссылкам программа не "
                               "ходит"});
        }
    }
}

// The folders that `listings` found, in their order.
std::vector<Listing*> SubfoldersOf(const std::vector<Listing*>& listings)
{
    std::vector<Listing*> subfolders;
    for (Listing* listing : listings) {
        for (Found& found : listing->found) {
            if (auto* subfolder = std::get_if<std::unique_ptr<Listing>>(&found))
                subfolders.push_back(subfolder->get());
        }
    }
    return subfolders;
}

// The walk's threads: one for each CPU that the tool may use, within reason, and as many as the
// limit of open files leaves room for. Each holds two folders open at most: one and the next on
// the path to the folder that it lists, then that folder and a copy of its handle for the listing.
constexpr unsigned kMaxWalkThreads = 16;
constexpr unsigned kFilesPerWalkThread = 2;

unsigned WalkThreads()
{
    const unsigned cpus = std::min(pool::UsableCpus(), kMaxWalkThreads);
    return cpus <= 1
               ? 0
               : pool::ThreadsWithinFileLimit(cpus, kFilesPerWalkThread, pool::OpenDescriptors());
}

// Lists every folder below `listings`, depth after depth, the folders of one depth side by side.
void ListAll(std::vector<Listing*> listings, const std::vector<Handle>& roots)
{
    std::optional<pool::OrderedPool<char>> threads;
    while (!listings.empty()) {
        if (listings.size() == 1) {
            List(*listings.front(), roots);
        } else {
            if (!threads) {
                const unsigned count = WalkThreads();
                threads.emplace(count, pool::Window{2 * std::size_t{std::max(count, 1u)}},
                                [](char&&) {});
            }
            for (Listing* listing : listings) {
                threads->submit([listing, &roots](unsigned) {
                    List(*listing, roots);
                    return char{};
                });
            }
            threads->finish();
        }
        listings = SubfoldersOf(listings);
    }
}

std::size_t FilesOf(const Listing& listing)
{
    std::size_t files = listing.files;
    for (const Found& found : listing.found) {
        if (const auto* subfolder = std::get_if<std::unique_ptr<Listing>>(&found))
            files += FilesOf(**subfolder);
    }
    return files;
}

class Finder {
public:
    explicit Finder(bool single) : single_(single) {}

    // Finds what `argument` names, as far as it can without walking a folder: the folders are
    // walked side by side, once every argument is found.
    void add(const std::string& argument, const std::string& shown)
    {
        Argument& found = arguments_.emplace_back();
        found.shown = shown;
        const ArgumentPath path = SplitArgument(argument);
        SystemError error;
        const std::size_t parent = parentRoot(path.folder, error);
        EntryType type = EntryType::Regular;
        if (!Failed(error))
            error = TypeIn(inputs_.roots[parent], path.name, type);
        if (Failed(error)) {
            found.error = shown + ": " + SystemErrorText(error);
            found.cause = error;
            return;
        }
        if (type == EntryType::Folder) {
            Handle folder = OpenFolder(inputs_.roots[parent], path.name, error);
            if (folder) {
                addFolder(found, std::move(folder));
                return;
            }
            // A folder swapped for a link or a file since it was looked at is that now.
            if (Failed(TypeIn(inputs_.roots[parent], path.name, type)) ||
                type == EntryType::Folder) {
                found.error = "папку " + shown + " не удалось прочитать: " + SystemErrorText(error);
                found.cause = error;
                return;
            }
        }
        found.parent = parent;
        found.name = path.name;
        found.type = type;
    }

    // With too few open files, no argument after the one that met it can be found.
    bool failed() const
    {
        return !arguments_.empty() && IsTooManyOpenFiles(arguments_.back().cause);
    }

    // Walks the folders of the arguments, and takes the files of every argument in their order.
    Inputs take()
    {
        std::vector<Listing*> listings;
        std::size_t files = 0;
        for (Argument& argument : arguments_) {
            if (argument.listing)
                listings.push_back(argument.listing.get());
            else
                ++files;
        }
        ListAll(listings, inputs_.roots);
        for (const Listing* listing : listings)
            files += FilesOf(*listing);
        inputs_.files.reserve(files);
        for (std::size_t i = 0; i < arguments_.size() && !failed_; ++i)
            takeArgument(arguments_[i]);
        return std::move(inputs_);
    }

private:
    // An argument as it was found: an error, a folder to walk, or a file.
    struct Argument {
        std::string shown;
        std::string error;
        SystemError cause;
        std::unique_ptr<WalkedArgument> walked; // a folder
        std::unique_ptr<Listing> listing;       // and its entries
        std::size_t parent = 0;                 // a file: the open folder that holds it
        std::string name;
        EntryType type = EntryType::Regular;
    };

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

    void addFolder(Argument& argument, Handle folder)
    {
        FileId id;
        if (const SystemError error = IdOf(folder, id); Failed(error)) {
            argument.error =
                "папку " + argument.shown + " не удалось прочитать: " + SystemErrorText(error);
            argument.cause = error;
            return;
        }
        const std::string& shown = argument.shown;
        auto walked = std::make_unique<WalkedArgument>();
        walked->separator = SeparatorAfter(shown);
        walked->prefix = single_                                       ? std::string()
                         : !shown.empty() && IsSeparator(shown.back()) ? shown
                                                                       : shown + walked->separator;
        walked->root = addRoot(std::move(folder), id);
        argument.listing = std::make_unique<Listing>();
        argument.listing->argument = walked.get();
        argument.walked = std::move(walked);
    }

    void takeArgument(Argument& argument)
    {
        if (!argument.error.empty())
            fail(std::move(argument.error), argument.cause);
        else if (argument.listing)
            takeFolder(argument);
        else
            addFile(argument.shown, argument.parent, argument.name, argument.type);
    }

    void addFile(const std::string& shown, std::size_t parent, const std::string& name,
                 EntryType type)
    {
        const FileId& folder = rootIds_[parent];
        if ((walked_.contains(folder) && HasTxtExtension(name)) ||
            !named_.emplace(folder, name).second)
            return;
        InputFile file{parent, nullptr, name, shown, {}};
        if (type != EntryType::Regular)
            file.refusal = NotAFileText(inputs_.roots[parent], name, type);
        inputs_.files.push_back(std::move(file));
    }

    void takeFolder(Argument& argument)
    {
        Listing& listing = *argument.listing;
        const std::size_t found = found_;
        if (Failed(listing.error)) {
            fail("папку " + argument.shown +
                     " не удалось прочитать: " + SystemErrorText(listing.error),
                 listing.error);
            return;
        }
        takeListing(listing);
        if (found_ == found && !failed_)
            inputs_.notices.push_back("в папке " + argument.shown + " нет файлов *.txt");
    }

    // Takes the files that the listed folder `listing` found, in their order, and those of its
    // subfolders where their names sort.
    void takeListing(Listing& listing)
    {
        // A folder reached again has all its files in the table already; so have the files that
        // were named on the command line.
        const bool again = !walked_.insert(listing.id).second;
        for (std::size_t e = 0; e < listing.found.size() && !failed_; ++e) {
            Found& found = listing.found[e];
            if (auto* txt = std::get_if<TxtEntry>(&found)) {
                ++found_;
                if (!again &&
                    (named_.empty() || !named_.contains({listing.id, txt->file.fileName()})))
                    inputs_.files.push_back(std::move(txt->file));
            } else if (auto* notRead = std::get_if<FolderNotRead>(&found)) {
                inputs_.files.push_back(std::move(notRead->file));
            } else if (auto* link = std::get_if<LinkNotice>(&found)) {
                inputs_.notices.push_back(std::move(link->text));
            } else {
                std::unique_ptr<Listing> subfolder =
                    std::move(std::get<std::unique_ptr<Listing>>(found));
                takeSubfolder(*subfolder);
            }
        }
        listing.found.clear();
    }

    void takeSubfolder(Listing& subfolder)
    {
        if (!Failed(subfolder.error)) {
            takeListing(subfolder);
            return;
        }
        // Without open files to spare the rest of the tree cannot be walked either.
        const std::string why = "не удалось прочитать: " + SystemErrorText(subfolder.error);
        if (IsTooManyOpenFiles(subfolder.error)) {
            fail("папку " + subfolder.shown + " " + why, subfolder.error);
            return;
        }
        // Its row names it in the folder that holds it.
        {
            std::vector<std::string>& inside = subfolder.inside;
            std::string name = std::move(inside.back());
            inside.pop_back();
            inputs_.files.push_back(
                {subfolder.argument->root,
                 inside.empty()
                     ? nullptr
                     : std::make_shared<const std::vector<std::string>>(std::move(inside)),
                 std::move(name), subfolder.shown, "папку " + why});
        }
    }

    bool single_;
    std::vector<Argument> arguments_;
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
