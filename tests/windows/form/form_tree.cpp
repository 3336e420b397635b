// Writes the Windows form's control tree as the system holds it, as JSON on standard output, so
// that a test can hold it against the Qt form's (tests/windows/form_tree_test.py): every control
// with its kind (from its window class and style), parent, place, text, font, tab order (its
// place in the z-order, which Windows' own dialogs follow), visibility and screen-reader name,
// the window's caption and the banner's pixels.
//   winform_tree_dump.exe
#include "fonts.h"
#include "form_windows.h"
#include "winform/form1.h"
#include "winshell/application.h"
#include "winshell/text.h"
#include "winshell/uithread.h"

#include <commctrl.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

using frontend::Control;
using frontend::Kind;

std::string KindOf(HWND window)
{
    // The kind's number is the index, so the names must stand in the order of frontend::Kind's
    // values and cover each one that KindOfWindow returns.
    static constexpr const char* kNames[] = {"Image", "Label",  "Edit",  "Memo", "Radio",
                                             "Check", "Button", "Pages", "Page", "Panel"};
    return kNames[static_cast<int>(winformtest::KindOfWindow(window))];
}

std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The buffer has one character more than the text for the terminator, and shrinking it to the
    // count copied drops that again.
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string Json(const std::wstring& text)
{
    std::string out = "\"";
    for (const char c : winshell::ToUtf8(text)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Json(std::string_view ascii)
{
    // Widens byte by byte, which is right for ASCII only; other text has to come in as a wide
    // string.
    return Json(std::wstring(ascii.begin(), ascii.end()));
}

// The window drawn into a bitmap of its own, as it draws itself on the screen.
std::vector<std::uint32_t> Drawn(HWND window, int& width, int& height)
{
    RECT rect{};
    GetClientRect(window, &rect);
    width = rect.right;
    height = rect.bottom;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    // A window without an area has nothing to draw, and a bitmap of no size could not be made for
    // it.
    if (pixels.empty())
        return pixels;
    BITMAPINFO info{};
    // The negative height puts the top row first. At 32 bits a pixel the rows have no padding, so
    // width times height values hold the whole picture.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bits are
    // read directly.
    GdiFlush();
    std::copy_n(static_cast<const std::uint32_t*>(bits), pixels.size(), pixels.begin());
    // The bitmap has to be out of the device context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool DrawnInRed(HWND window)
{
    int width = 0;
    int height = 0;
    for (const std::uint32_t pixel : Drawn(window, width, height)) {
        // A pixel is 0x00RRGGBB here, and the mask drops the unused top byte. Only pure red
        // counts, and one such pixel is enough.
        if ((pixel & 0xFFFFFF) == 0xFF0000)
            return true;
    }
    return false;
}

// FNV-1a over the picture's red, green and blue bytes, row by row, as the Qt tree's dump counts.
std::string BannerHash(int& width, int& height)
{
    auto* banner = static_cast<HBITMAP>(
        LoadImageW(GetModuleHandleW(nullptr), L"BANNER", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP bitmap{};
    GetObjectW(banner, sizeof bitmap, &bitmap);
    width = bitmap.bmWidth;
    height = bitmap.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    HDC screen = GetDC(nullptr);
    // Whatever depth the bitmap has, this converts it to 32 bits a pixel, top row first, so the
    // hash does not depend on how the picture is stored.
    GetDIBits(screen, banner, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(banner);
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t pixel : pixels) {
        // Red, green, then blue: a pixel 0x00112233 feeds in 0x11, 0x22 and 0x33. The top byte is
        // left out.
        for (const int shift : {16, 8, 0}) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(hash));
    return text;
}

bool TakesFocus(const std::string& kind)
{
    // These are the names that KindOf returns, so a name changed there must change here too.
    return kind == "Edit" || kind == "Memo" || kind == "Radio" || kind == "Check" ||
           kind == "Button" || kind == "Pages";
}

bool ShownUpTo(HWND window, HWND root)
{
    // Looks at each window's own visible bit from the control up to the root, which is itself left
    // out. A control on a page that is not showing therefore counts as hidden although its own bit
    // is set.
    for (HWND w = window; w && w != root; w = GetParent(w)) {
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE))
            return false;
    }
    return true;
}

// Whether the window, or a window inside it, takes part in the focus sequence.
bool HoldsAStop(HWND window)
{
    if (GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP)
        return true;
    // A container without the tab stop style still counts if something inside it has the style, at
    // any depth. Visibility is not asked, so a hidden page's fields count as well.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (HoldsAStop(child))
            return true;
    }
    return false;
}

int PageIndex(HWND pages, const std::wstring& caption)
{
    // The tab is found by its caption alone: of two tabs with the same caption the first is
    // returned, and -1 if none matches.
    const auto count = static_cast<int>(SendMessageW(pages, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(pages, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (caption == text)
            return i;
    }
    return -1;
}

} // namespace

int main()
{
    // In text mode the C runtime would write each line feed as a carriage return and a line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    // This comes before the form is made because a thread that already has windows cannot change
    // its desktop.
    winformtest::UseDesktopOfItsOwn(L"winform-tree");
    const winshell::UiThread uiThread;
    winshell::TApplication app(GetModuleHandleW(nullptr));
    winform::TForm1 form;
    form.show(SW_SHOWNORMAL);
    // Lets the messages from showing the form run their course before its windows are read.
    app.processMessages();

    HWND root = form.clientArea();
    std::string out = "{\n  \"caption\": " + Json(TextOf(form.window()));
    RECT client{};
    GetClientRect(root, &client);
    out += ",\n  \"client\": [" + std::to_string(client.right) + ", " +
           std::to_string(client.bottom) + "]";
    int bannerWidth = 0;
    int bannerHeight = 0;
    const std::string hash = BannerHash(bannerWidth, bannerHeight);
    out += ",\n  \"banner\": {\"width\": " + std::to_string(bannerWidth) +
           ", \"height\": " + std::to_string(bannerHeight) + ", \"hash\": " + Json(hash) + "}";
    out += ",\n  \"controls\": [";
    bool first = true;
    for (const Control& control : frontend::DesignedControls()) {
        HWND window = form.handleOf(control);
        // A designed control without a window is left out of the list, so it shows up as missing
        // when the trees are compared.
        if (!window)
            continue;
        // Taken from the window and not from control.kind, so a window of the wrong class or style
        // shows in the output.
        const std::string kind = KindOf(window);
        // A control placed straight on the client area has no control as its parent and gets null.
        const Control* parent = form.controlOf(GetParent(window));
        std::string entry = "\n    {\"name\": " + Json(control.name) + ", \"kind\": " + Json(kind) +
                            ", \"parent\": " + (parent ? Json(parent->name) : std::string("null"));
        if (kind == "Page") {
            // A page has no place of its own in the output, and its "tab" is the index of its tab,
            // not a position in the focus sequence.
            const std::wstring caption = TextOf(window);
            entry += ", \"place\": null, \"text\": " + Json(caption) +
                     ", \"tab\": " + std::to_string(PageIndex(GetParent(window), caption));
        } else {
            RECT rect{};
            GetWindowRect(window, &rect);
            MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
            entry += ", \"place\": [" + std::to_string(rect.left) + ", " +
                     std::to_string(rect.top) + ", " + std::to_string(rect.right - rect.left) +
                     ", " + std::to_string(rect.bottom - rect.top) + "]";
            const bool captioned =
                kind == "Label" || kind == "Radio" || kind == "Check" || kind == "Button";
            // The text of edit boxes, memos and the other kinds is written as an empty string.
            entry += ", \"text\": " + Json(captioned ? TextOf(window) : std::wstring());
            // The place among the siblings that take part in the focus sequence, in z-order.
            int tab = -1;
            // With a label, an edit box and a check box in that z-order, and the tab stop style on
            // the last two, the label gets null, the edit box 0 and the check box 1.
            int position = 0;
            for (HWND sibling = GetWindow(GetParent(window), GW_CHILD); sibling;
                 sibling = GetWindow(sibling, GW_HWNDNEXT)) {
                // Windows that the form does not know as controls are passed over without using up
                // a number.
                if (!form.controlOf(sibling) || !HoldsAStop(sibling))
                    continue;
                if (sibling == window)
                    tab = position;
                ++position;
            }
            entry += ", \"tab\": " + (tab >= 0 ? std::to_string(tab) : std::string("null"));
        }
        // The font is selected into a device context and asked for its face and metrics there,
        // which gives the font the system really uses and not just the name that was requested.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HDC screen = GetDC(nullptr);
        HGDIOBJ previous = SelectObject(screen, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(screen, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        // The old font goes back before the context is released, as the window's font is not to
        // stay selected in it.
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        entry += ", \"font\": {\"face\": " + Json(std::wstring(face)) +
                 ", \"lineHeight\": " + std::to_string(metrics.tmHeight) +
                 ", \"bold\": " + (metrics.tmWeight >= FW_BOLD ? "true" : "false");
        // This still belongs to the font object, which is closed just below.
        if (kind == "Label" || kind == "Button" || kind == "Radio" || kind == "Check")
            entry += std::string(", \"red\": ") + (DrawnInRed(window) ? "true" : "false");
        entry += "}";
        entry += std::string(", \"shown\": ") + (ShownUpTo(window, root) ? "true" : "false");
        if (TakesFocus(kind) && kind != "Pages") {
            // What the form annotates the field with; a push button keeps its caption.
            const std::wstring accessible =
                kind == "Button" ? TextOf(window) : form.accessibleName(control);
            entry += ", \"accessibleName\": " + Json(accessible);
        }
        entry += "}";
        // The comma goes before each entry but the first, so controls skipped above leave no stray
        // comma.
        out += (first ? "" : ",") + entry;
        first = false;
    }
    out += "\n  ]\n}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}
