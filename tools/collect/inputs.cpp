#include "tools/collect/inputs.h"

#include "passport/cp1251.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

namespace passport::collect {

namespace fs = std::filesystem;

namespace {

// Windows, where the files come from, does not tell ".txt" from ".TXT".
bool HasTxtExtension(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".txt";
}

bool IsRegularFile(const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_regular_file(error) && !error;
}

} // namespace

std::string DisplayName(const fs::path& path)
{
    std::string text = path.string();
    return IsValidUtf8(text) ? text : Cp1251ToUtf8(text);
}

Inputs FindInputs(std::span<const std::string> arguments)
{
    Inputs inputs;
    std::set<fs::path> seen; // one row per file, however often it is named
    const auto add = [&](const fs::path& path, const fs::path& key) {
        if (seen.insert(key).second)
            inputs.files.push_back({path, DisplayName(path)});
    };
    const auto canonical = [](const fs::path& path) {
        std::error_code error;
        fs::path key = fs::weakly_canonical(path, error);
        return error ? fs::absolute(path, error) : key;
    };

    for (const std::string& argument : arguments) {
        const fs::path path(argument);
        const std::string shown = DisplayName(path);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::exists(status)) {
            inputs.errors.push_back(
                shown + ": " +
                SystemErrorText(
                    error ? error : std::make_error_code(std::errc::no_such_file_or_directory)));
            continue;
        }
        if (!fs::is_directory(status)) {
            add(path, canonical(path));
            continue;
        }

        std::vector<fs::path> found;
        fs::directory_iterator it(path, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            if (IsRegularFile(*it) && HasTxtExtension(it->path()))
                found.push_back(it->path());
        }
        if (error) {
            inputs.errors.push_back("папку " + shown +
                                    " не удалось прочитать: " + SystemErrorText(error));
            continue;
        }
        if (found.empty())
            inputs.notices.push_back("в папке " + shown + " нет файлов *.txt");
        std::sort(found.begin(), found.end());
        const fs::path folder = canonical(path);
        for (const fs::path& file : found)
            add(file, folder / file.filename());
    }
    return inputs;
}

} // namespace passport::collect
