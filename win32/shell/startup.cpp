/*
 * Carries one run of the program from its arguments to its exit code. The arguments are parsed
 * first, and a refused line or a request for help or version is answered in a box before any
 * thread set-up, application object or main window exists. Otherwise those three are made in that
 * order and taken down in reverse. An exception while the application or the window is being made
 * leads to the start-up error box and exit code 1.
 */
#include "winshell/startup.h"

#include "frontend/errortext.h"
#include "passport/check.h"
#include "winshell/application.h"
#include "winshell/designedwindow.h"
#include "winshell/messagebox.h"
#include "winshell/text.h"
#include "winshell/uithread.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <shellapi.h>
#include <string>
#include <vector>

namespace winshell {

namespace {

constexpr int kExitStartFailed = 1;
constexpr int kExitBadUsage = 2;

std::wstring ModuleName()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
    // The call gives the number of characters written, so this drops the padding; a failure gives
    // 0 and with it an empty name.
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Where the start failed, as an offset within the module, so that it is the same on every run.
[[gnu::noinline]] const void* ReturnAddress()
{
    // The function is kept out of line so that level 0 is a place in its caller, just after the
    // call; inlined, it would name the caller's own return address instead.
    const void* address = __builtin_return_address(0);
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module)) {
        // A module's handle is its load address, so 0x401234 in a module loaded at 0x400000 gives
        // 0x1234. The reference count was left unchanged above, so there is nothing to release.
        const auto offset =
            reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(module);
        return reinterpret_cast<const void*>(offset);
    }
    return address;
}

// The start-up error box: no window of the program owns it, and it has no application title.
void ShowStartupError(const std::exception_ptr& error, const void* address)
{
    const frontend::StartupErrorText text =
        frontend::FormatStartupError(frontend::DescribeError(error), ToUtf8(ModuleName()), address);
    // On standard error as well, where a test or a console started the program.
    std::fprintf(stderr, "%s\n%s\n", text.heading.c_str(), text.message.c_str());
    std::fflush(stderr);
    // The box functions take Windows-1251, so the UTF-8 text goes there by way of UTF-16, and a
    // character outside that code page shows as '?'.
    ShowOwnerlessBox(ToCp1251(FromUtf8(text.heading + "\r" + text.message)), "Application Error",
                     passport::kIconError);
}

// The program's title for the boxes that answer its command line, before an application object
// exists.
std::string Caption()
{
    std::wstring name = ModuleName();
    // The name is cut at its first dot: "passport.exe" gives "passport". Without a dot, find gives
    // npos and substr keeps the whole name.
    name = name.substr(0, name.find(L'.'));
    return ToCp1251(name);
}

void ShowAnswer(const std::string& utf8, unsigned flags)
{
    ShowMessageBox(ToCp1251(FromUtf8(utf8)), Caption(), flags);
}

} // namespace

std::vector<std::string> CommandLineArguments()
{
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Counting from 1 skips the program's name. If the split fails, argv is null and the list
    // stays empty; LocalFree accepts null, and otherwise frees the array and its strings as one
    // block.
    for (int i = 1; argv && i < count; ++i)
        args.push_back(ToUtf8(argv[i]));
    LocalFree(argv);
    return args;
}

int RunProgram(HINSTANCE module, const ProgramWindowFactory& createMainWindow)
{
    return RunProgram(module, CommandLineArguments(), createMainWindow);
}

int RunProgram(HINSTANCE module, const std::vector<std::string>& args,
               const ProgramWindowFactory& createMainWindow)
{
    // These pointers borrow from `args`, which must stay unchanged until the parse is done.
    std::vector<const char*> pointers;
    for (const std::string& arg : args)
        pointers.push_back(arg.c_str());
    const auto parsed = frontend::ParseCommandLine(pointers);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        ShowAnswer("passport: " + *error + "\n" + frontend::UsageText() +
                       "Справка: passport --help",
                   passport::kIconError);
        return kExitBadUsage;
    }
    const frontend::CommandLine& commandLine = std::get<frontend::CommandLine>(parsed);
    switch (commandLine.request) {
    case frontend::CommandLine::Request::Help:
        ShowAnswer(frontend::HelpText(), passport::kIconInformation);
        return 0;
    case frontend::CommandLine::Request::Version:
        ShowAnswer(frontend::VersionText(), passport::kIconInformation);
        return 0;
    case frontend::CommandLine::Request::Run:
        break;
    }

    // Declared before the application and the window, so it is destroyed after them on every way
    // out of the function.
    const UiThread uiThread;
    // Both are declared empty outside the try block, so that they can be made inside it and
    // outlive it.
    std::optional<TApplication> app;
    std::unique_ptr<DesignedWindow> window;
    try {
        app.emplace(module);
        window = createMainWindow(commandLine);
    } catch (...) {
        ShowStartupError(std::current_exception(), ReturnAddress());
        window.reset();
        app.reset();
        return kExitStartFailed;
    }
    // The filter holds a reference to the local `window` and uses it without a null test. The
    // factory must therefore give a window, and it must stand as long as run() can call the
    // filter.
    app->setMessageFilter([&window](const MSG& message) { return window->preTranslate(message); });
    window->show(SW_SHOWDEFAULT);
    const int exitCode = app->run();
    // The window goes first, so the application object still stands for whatever the window's
    // destruction calls.
    window.reset();
    app.reset();
    return exitCode;
}

} // namespace winshell
