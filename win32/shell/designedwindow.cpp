/*
 * Implements a framed window whose controls lie on one child window, client_, which is moved
 * behind the frame to scroll. Sizes are kept in design pixels and converted by the current scale;
 * setScale resizes the child, fitFrame fits the frame to the monitor's work area, and
 * updateScrollBars then settles the bars and the child's position. scroll_ is the shared state:
 * scrolling by bar, wheel or focus changes it through scrollTo, and the limits are applied in
 * updateScrollBars. Messages of both windows arrive in handleMessage, where a derived class can
 * take them first through filterMessage.
 */
#include "winshell/designedwindow.h"

#include "frontend/windowfit.h"
#include "winshell/application.h"
#include "winshell/dpi.h"

#include <algorithm>

namespace winshell {

namespace {

constexpr wchar_t kClientClass[] = L"TScrollBox";
// The frame; it shows scroll bars only while the window is smaller than its controls.
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Lets the system's Tab navigation descend into child windows; the inner window carries the same
// style, so the controls inside it are reached.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
// The step of one click on a scroll bar's arrow, in the design's pixels.
constexpr int kLineStep = 16;

frontend::Rect ToRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

DesignedWindow::DesignedWindow(const wchar_t* className, const std::wstring& caption,
                               const frontend::Rect& frame, int clientWidth, int clientHeight)
    : designedFrame_(frame), designedClientWidth_(clientWidth), designedClientHeight_(clientHeight)
{
    // A window class takes a system colour in place of a brush as the colour's index plus one.
    const auto face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    RegisterHandledClass(className, 0, face);
    RegisterHandledClass(kClientClass, 0, face);
    window_ = CreateHandledWindow(className, *this, kExStyle, kFrameStyle, frame.left, frame.top,
                                  frame.width, frame.height, nullptr, 0, caption.c_str());
    dpi_ = DpiOf(window_);
    client_ = CreateHandledWindow(kClientClass, *this, WS_EX_CONTROLPARENT,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                  clientWidth, clientHeight, window_);
    if (TApplication* app = TApplication::instance()) {
        SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app->icon()));
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(app->smallIcon()));
    }
    // Needs both windows and dpi_, because it sizes the inner window and fits the frame around it.
    setScale(1, 1);
}

DesignedWindow::~DesignedWindow()
{
    destroyWindow();
}

void DesignedWindow::destroyWindow()
{
    // Harmless when the window is already gone, whether closed by the user or destroyed by an
    // earlier call. The inner window goes with its parent.
    if (window_ && IsWindow(window_))
        DestroyWindow(window_);
    window_ = nullptr;
}

void DesignedWindow::show(int how)
{
    // Registered as the main window so that its WM_DESTROY ends the message loop.
    if (TApplication* app = TApplication::instance())
        app->setMainWindow(window_);
    ShowWindow(window_, how);
    UpdateWindow(window_);
}

int DesignedWindow::scaled(int designPixels) const
{
    // MulDiv rounds to the nearest pixel: at a scale of 5/4, 16 becomes 20 and 13 becomes 16.
    return MulDiv(designPixels, numerator_, denominator_);
}

void DesignedWindow::setScale(int numerator, int denominator)
{
    numerator_ = numerator;
    denominator_ = denominator;
    SetWindowPos(client_, nullptr, -scroll_.x, -scroll_.y, scaled(designedClientWidth_),
                 scaled(designedClientHeight_), SWP_NOZORDER | SWP_NOACTIVATE);
    // This also returns the frame to its designed corner, wherever it stood before.
    fitFrame({designedFrame_.left, designedFrame_.top});
}

void DesignedWindow::fitFrame(POINT corner)
{
    const SIZE needed = OuterSizeFor(scaled(designedClientWidth_), scaled(designedClientHeight_),
                                     kFrameStyle, kExStyle, dpi_);
    const frontend::Rect designed{corner.x, corner.y, designedFrame_.width, designedFrame_.height};
    // The work area of the monitor that holds the middle of the designed frame.
    const RECT designedRect{designed.left, designed.top, designed.left + designed.width,
                            designed.top + designed.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    frontend::Rect area{};
    if (GetMonitorInfoW(MonitorFromRect(&designedRect, MONITOR_DEFAULTTONEAREST), &monitor))
        area = ToRect(monitor.rcWork);
    const frontend::Rect frame =
        frontend::FitIntoArea(frontend::FrameForClient(designed, needed.cx, needed.cy, area), area);
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.width, frame.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly because a frame whose size did not change gets no WM_SIZE.
    updateScrollBars();
}

void DesignedWindow::updateScrollBars()
{
    // Showing or hiding a bar changes the client area and sends WM_SIZE from inside SetScrollInfo,
    // which leads back here; the flag stops that recursion.
    if (updatingBars_)
        return;
    updatingBars_ = true;
    // The client area as it would be without the bars that stand now, and the room each bar
    // takes: a bar is needed where the controls are wider (higher) than what the other bar
    // leaves.
    RECT client{};
    GetClientRect(window_, &client);
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    const int barWidth = MetricFor(SM_CXVSCROLL, dpi_);
    const int barHeight = MetricFor(SM_CYHSCROLL, dpi_);
    const int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    const int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    const int contentWidth = scaled(designedClientWidth_);
    const int contentHeight = scaled(designedClientHeight_);
    // The bars depend on each other, so the horizontal one is tested twice. With bars of 17,
    // controls of 500 x 400 and room of 510 x 390, the width fits at first, but the vertical bar
    // needed for the height leaves 493, so both are shown. The second test can only add a bar, so
    // the vertical answer stays valid.
    bool horizontal = contentWidth > width;
    const bool vertical = contentHeight > height - (horizontal ? barHeight : 0);
    horizontal = contentWidth > width - (vertical ? barWidth : 0);
    const int pages[2] = {width - (vertical ? barWidth : 0), height - (horizontal ? barHeight : 0)};
    const int sizes[2] = {contentWidth, contentHeight};
    // Each position is held between 0 and content minus page. With 500 x 400 in pages of 493 x
    // 373, the furthest positions are 7 and 27; content that fits goes back to 0.
    LONG* positions[2] = {&scroll_.x, &scroll_.y};
    for (int bar = 0; bar < 2; ++bar) {
        *positions[bar] =
            std::clamp<LONG>(*positions[bar], 0, std::max(0, sizes[bar] - pages[bar]));
        // A bar whose page holds the whole range is hidden.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range includes both ends, so 500 pixels run from 0 to 499.
        info.nMax = sizes[bar] - 1;
        info.nPage = static_cast<UINT>(std::max(0, pages[bar]));
        info.nPos = *positions[bar];
        SetScrollInfo(window_, bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
    }
    SetWindowPos(client_, nullptr, -scroll_.x, -scroll_.y, 0, 0,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    updatingBars_ = false;
}

void DesignedWindow::scrollTo(int x, int y)
{
    // The values may lie out of range; updateScrollBars limits them before the inner window moves.
    scroll_ = {x, y};
    updateScrollBars();
}

void DesignedWindow::scrollBy(int bar, int code, int track)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &info);
    int position = info.nPos;
    const int line = scaled(kLineStep);
    switch (code) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = track;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        // Beyond the last valid position on purpose of reaching the end: scrollTo's limits bring
        // it back to content minus page.
        position = info.nMax;
        break;
    default:
        // Other codes, such as the end of a scroll, move nothing.
        return;
    }
    if (bar == SB_HORZ)
        scrollTo(position, scroll_.y);
    else
        scrollTo(scroll_.x, position);
}

void DesignedWindow::ensureVisible(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    // In the inner window's coordinates the control's place does not depend on the scrolling, so
    // it can be compared with scroll_.
    MapWindowPoints(nullptr, client_, reinterpret_cast<POINT*>(&rect), 2);
    RECT visible{};
    GetClientRect(window_, &visible);
    // Moves no further than needed: a control from 350 to 380 with a page of 300 at 0 gives 80.
    // The start is checked last, so a control larger than the page shows its beginning: 100 to 500
    // gives 200 first, then 100.
    const auto into = [](LONG position, LONG page, LONG start, LONG end) {
        if (end > position + page)
            position = end - page;
        if (start < position)
            position = start;
        return position;
    };
    const LONG x = into(scroll_.x, visible.right, rect.left, rect.right);
    const LONG y = into(scroll_.y, visible.bottom, rect.top, rect.bottom);
    if (x != scroll_.x || y != scroll_.y)
        scrollTo(x, y);
}

bool DesignedWindow::filterMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

bool DesignedWindow::preTranslate(const MSG&)
{
    return false;
}

void DesignedWindow::densityChanged(int) {}

LRESULT DesignedWindow::handleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The filter comes first for both windows, and a message it takes gets no further handling
    // here. Of the rest, only the frame's own messages reach the switch.
    if (LRESULT result = 0; filterMessage(target, message, wParam, lParam, result))
        return result;
    if (target != window_)
        return DefWindowProcW(target, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        updateScrollBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // A positive delta means turning away from the user, which scrolls up. One notch moves
        // three lines, 48 pixels at scale 1.
        scrollTo(scroll_.x, scroll_.y - notches * 3 * scaled(kLineStep));
        return 0;
    }
    case WM_ACTIVATE:
        // A window that is not a dialog keeps its focused control itself while another window
        // is active.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window_, focus))
                savedFocus_ = focus;
        } else if (savedFocus_ && IsWindow(savedFocus_) && IsChild(window_, savedFocus_)) {
            SetFocus(savedFocus_);
            // Returning here skips the default handling, which would give the focus to the frame
            // itself.
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // Focus that lands on the frame is passed on to the remembered control, provided that it
        // still exists inside this window.
        if (savedFocus_ && IsWindow(savedFocus_) && IsChild(window_, savedFocus_))
            SetFocus(savedFocus_);
        return 0;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wParam);
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // dpi_ is stored first because fitFrame measures the frame with it. An override may change
        // the scale, which moves the frame to its designed corner, so fitting it at the suggested
        // corner comes last. Only that corner is used; the size follows from the controls.
        densityChanged(dpi_);
        fitFrame({suggested->left, suggested->top});
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        // Only the registered main window ends the program's loop; another designed window just
        // closes.
        if (TApplication* app = TApplication::instance(); app && app->mainWindow() == window_) {
            app->setMainWindow(nullptr);
            PostQuitMessage(0);
        }
        return 0;
    case WM_NCDESTROY:
        // This is the window's last message. Clearing the handle keeps destroyWindow from using it
        // later, and the default handling below still gets it through target.
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(target, message, wParam, lParam);
}

} // namespace winshell
