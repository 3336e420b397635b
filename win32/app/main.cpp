// The program: its entry point creates the passport form as the main window of the shell, with
// the passport that the command line names, if any.
#include "winform/form1.h"
#include "winform/openpassport.h"
#include "winshell/startup.h"
#include "winshell/text.h"

#include <memory>
#include <windows.h>

namespace {

// The full path of a file that the command line names, and its folder made the current one: a
// passport opened from Explorer or from a command line is saved again where it lies, in place of
// the file that was opened.
std::wstring InItsFolder(const std::string& file)
{
    const std::wstring named = winshell::FromUtf8(file);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(named.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        if (length == 0)
            return named;
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length + 1);
    }
    if (const std::size_t slash = path.find_last_of(L'\\'); slash != std::wstring::npos) {
        const std::wstring folder = path.substr(0, slash + 1);
        SetCurrentDirectoryW(folder.c_str());
    }
    return path;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return winshell::RunProgram(instance, [](const frontend::CommandLine& commandLine) {
        auto form = std::make_unique<winform::TForm1>();
        if (commandLine.file)
            winform::OpenOnStart(*form, InItsFolder(*commandLine.file));
        return form;
    });
}
