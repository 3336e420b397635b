// The tests' keyboard inside wine: types into the passport program with SendInput as a person
// does (each key down, about 80 ms, up; text as KEYEVENTF_UNICODE characters, which need no key
// of the keyboard's map), and reads the program's windows back, so that every step waits on the
// state it needs. xdotool's typing loses letters in wine's edit controls; this does not.
//   winkeys.exe SCRIPT        (UTF-8, one command a line)
// Commands, each waiting (30 s at most) until its state holds:
//   window TITLE         the window of that title is the foreground one; it is the target
//   focus NAME           the target's control NAME (its designed name) has the keyboard focus
//   key COMBO            presses Tab, shift+Tab, ctrl+Tab, ctrl+shift+Tab, Return, space, ...
//   type TEXT            types TEXT; "\n" in it is Return
//   expect NAME TEXT     the control's text is TEXT ("\n" in it is CR LF)
//   checked NAME         the radio button or check box is checked
//   page N               the page control shows page N (from 0)
//   rect NAME            prints "NAME LEFT TOP WIDTH HEIGHT", its place on the screen
//   box CAPTION          a message box of that caption is the foreground window; prints its text
//   gone TITLE           no window of that title is left
// Exits 1 with what it waited for when a wait runs out, 2 on a bad script.
#include "frontend/design.h"
#include "winform/form1.h"
#include "winshell/text.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kHold = 80ms;
constexpr auto kPoll = 20ms;
constexpr auto kTimeout = 30s;

HWND g_target = nullptr;

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "winkeys: timed out waiting for %s\n", what.c_str());
    std::exit(1);
}

void WaitFor(const std::string& what, const std::function<bool()>& holds)
{
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            Fail(what);
        std::this_thread::sleep_for(kPoll);
    }
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[8192] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return std::wstring(buffer, length);
}

HWND Control(const std::string& name)
{
    const frontend::Control* control = frontend::FindDesigned(name);
    if (!control) {
        std::fprintf(stderr, "winkeys: the form has no control %s\n", name.c_str());
        std::exit(2);
    }
    struct Search {
        int id;
        HWND found;
    } search{winform::ControlId(*control), nullptr};
    EnumChildWindows(
        g_target,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(window) != s->id)
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Focus()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = GetWindowThreadProcessId(g_target, nullptr);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

void Send(std::vector<INPUT> down)
{
    SendInput(static_cast<UINT>(down.size()), down.data(), sizeof(INPUT));
    std::this_thread::sleep_for(kHold);
    std::vector<INPUT> up(down.rbegin(), down.rend());
    for (INPUT& input : up)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(static_cast<UINT>(up.size()), up.data(), sizeof(INPUT));
}

INPUT VirtualKey(WORD key)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    return input;
}

WORD KeyNamed(const std::string& name)
{
    static const std::pair<const char*, WORD> kKeys[] = {
        {"Tab", VK_TAB},   {"Return", VK_RETURN}, {"space", VK_SPACE}, {"Escape", VK_ESCAPE},
        {"Left", VK_LEFT}, {"Right", VK_RIGHT},   {"Up", VK_UP},       {"Down", VK_DOWN},
    };
    for (const auto& [known, key] : kKeys) {
        if (name == known)
            return key;
    }
    std::fprintf(stderr, "winkeys: no key %s\n", name.c_str());
    std::exit(2);
}

void PressCombo(const std::string& combo)
{
    std::vector<INPUT> keys;
    std::stringstream parts(combo);
    std::string part;
    while (std::getline(parts, part, '+')) {
        if (part == "ctrl")
            keys.push_back(VirtualKey(VK_CONTROL));
        else if (part == "shift")
            keys.push_back(VirtualKey(VK_SHIFT));
        else
            keys.push_back(VirtualKey(KeyNamed(part)));
    }
    Send(keys);
}

void Type(const std::wstring& text)
{
    for (const wchar_t character : text) {
        if (character == L'\n') {
            PressCombo("Return");
            continue;
        }
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = character;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        Send({input});
    }
}

// "\n" in a script's text stands for a line break.
std::wstring Unescaped(const std::string& text, const wchar_t* lineBreak)
{
    std::wstring out;
    const std::wstring wide = winshell::FromUtf8(text);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (wide[i] == L'\\' && i + 1 < wide.size() && wide[i + 1] == L'n') {
            out += lineBreak;
            ++i;
        } else {
            out += wide[i];
        }
    }
    return out;
}

void Print(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void Run(const std::string& command, const std::string& rest)
{
    const std::size_t blank = rest.find(' ');
    const std::string name = rest.substr(0, blank);
    const std::string argument = blank == std::string::npos ? "" : rest.substr(blank + 1);
    if (command == "window") {
        const std::wstring title = winshell::FromUtf8(rest);
        WaitFor("the window " + rest + " in front", [&] {
            HWND window = GetForegroundWindow();
            if (!window || TextOf(window) != title)
                return false;
            g_target = window;
            return true;
        });
    } else if (command == "focus") {
        WaitFor("the focus on " + name, [&] {
            HWND control = Control(name);
            return control && Focus() == control;
        });
    } else if (command == "key") {
        PressCombo(rest);
    } else if (command == "type") {
        Type(Unescaped(rest, L"\n"));
    } else if (command == "expect") {
        const std::wstring text = Unescaped(argument, L"\r\n");
        WaitFor(name + " to read " + argument, [&] { return TextOf(Control(name)) == text; });
    } else if (command == "checked") {
        WaitFor(name + " to be checked",
                [&] { return SendMessageW(Control(name), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    } else if (command == "page") {
        const auto page = std::stol(rest);
        WaitFor("page " + rest, [&] {
            return SendMessageW(Control("PageControl1"), 0x130B /* TCM_GETCURSEL */, 0, 0) == page;
        });
    } else if (command == "rect") {
        RECT rect{};
        GetWindowRect(Control(name), &rect);
        Print(name + " " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
              std::to_string(rect.right - rect.left) + " " +
              std::to_string(rect.bottom - rect.top));
    } else if (command == "box") {
        const std::wstring caption = winshell::FromUtf8(rest);
        HWND box = nullptr;
        WaitFor("the box " + rest + " in front", [&] {
            box = GetForegroundWindow();
            return box && TextOf(box) == caption;
        });
        // The text of a system message box is its static control 0xFFFF.
        Print(winshell::ToUtf8(TextOf(GetDlgItem(box, 0xFFFF))));
    } else if (command == "gone") {
        const std::wstring title = winshell::FromUtf8(rest);
        WaitFor("no window " + rest, [&] { return !FindWindowW(nullptr, title.c_str()); });
    } else {
        std::fprintf(stderr, "winkeys: no command %s\n", command.c_str());
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: winkeys.exe SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1], std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "winkeys: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string line;
    while (std::getline(script, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t blank = line.find(' ');
        Run(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    }
    return 0;
}
