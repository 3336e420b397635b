#include "winform/form1.h"

#include "banner.h"
#include "fieldinput.h"
#include "fonts.h"
#include "frontend/accessiblenames.h"
#include "frontend/authorship.h"
#include "frontend/focus.h"
#include "frontend/formdata.h"
#include "frontend/labels.h"
#include "notice.h"
#include "passport/check.h"
#include "screenreader.h"
#include "winform/openpassport.h"
#include "winshell/application.h"
#include "winshell/messagebox.h"
#include "winshell/text.h"

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace winform {

TForm1* Form1 = nullptr;

namespace {

using frontend::Control;
using frontend::Kind;

constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kImageClass[] = L"TImage";
constexpr wchar_t kPageClass[] = L"TTabSheet";
constexpr wchar_t kPanelClass[] = L"TPanel";

// Posted to the window for the work that waits until it is shown.
constexpr UINT kShownMessage = WM_APP + 1;

const Control& DesignedAt(std::size_t index)
{
    return frontend::DesignedControls()[index];
}

// The order in which a parent's children are created, which is their z-order: first what never
// takes the focus (headings, the banner), then the rest in their tab order, each field right
// after the label that names it. So the system's Tab order (WS_TABSTOP in z-order) is the
// design's, and screen readers, which name a field by the label before it, find that label.
std::vector<const Control*> CreationOrder(int parent)
{
    std::vector<const Control*> fixed;
    std::vector<const Control*> ordered;
    for (const Control& control : frontend::DesignedControls()) {
        if (control.parent != parent)
            continue;
        if (control.kind == Kind::Label && control.names >= 0)
            continue; // created with the control it names
        (control.tabOrder >= 0 ? ordered : fixed).push_back(&control);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Control* a, const Control* b) { return a->tabOrder < b->tabOrder; });
    std::vector<const Control*> order = fixed;
    for (const Control* control : ordered) {
        if (const Control* label = frontend::LabelOf(*control))
            order.push_back(label);
        order.push_back(control);
    }
    return order;
}

std::wstring TextOf(const Control& control)
{
    return winshell::Wide(control.text);
}

} // namespace

// The form's own windows that are no system control: the banner, the pages and the panels. They
// paint themselves and hand their children's commands and notifications to the form.
class TForm1::Parts : public winshell::MessageHandler {
public:
    explicit Parts(TForm1& form) : form_(form) {}

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (LRESULT result = 0; form_.filterMessage(window, message, wParam, lParam, result))
            return result;
        switch (message) {
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_ERASEBKGND:
            // The banner paints every pixel of itself.
            if (window == form_.handleOf("Image1"))
                return 1;
            break;
        default:
            break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    void paint(HWND window)
    {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        const Control* control = form_.controlOf(window);
        if (control && control->kind == Kind::Image) {
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
            DrawBanner(dc, form_.scaled(kBannerWidth), form_.scaled(kBannerHeight));
        } else if (control && control->kind == Kind::Panel) {
            // A raised bevel one pixel wide.
            DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
        }
        EndPaint(window, &paint);
    }

    TForm1& form_;
};

// The controls as the rules that both front ends share reach them.
class TForm1::Win32Controls : public frontend::Controls {
public:
    explicit Win32Controls(TForm1& form) : form_(form) {}

    std::u16string text(const Control& field) const override
    {
        HWND window = form_.handleOf(field);
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
        return winshell::Utf16(text);
    }

    void setText(const Control& field, std::u16string_view text) override
    {
        SetWindowTextW(form_.handleOf(field), winshell::Wide(text).c_str());
    }

    bool checked(const Control& choice) const override
    {
        return SendMessageW(form_.handleOf(choice), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    void setChecked(const Control& choice, bool checked) override
    {
        if (checked && choice.kind == Kind::Radio)
            form_.choose(choice);
        else
            SendMessageW(form_.handleOf(choice), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED,
                         0);
    }

    bool hidden(const Control& control) const override
    {
        if (control.kind == Kind::Page)
            return control.tabOrder != currentPage();
        return (GetWindowLongPtrW(form_.handleOf(control), GWL_STYLE) & WS_VISIBLE) == 0;
    }

    void setHidden(const Control& control, bool hidden) override
    {
        ShowWindow(form_.handleOf(control), hidden ? SW_HIDE : SW_SHOWNA);
    }

    int currentPage() const override
    {
        return static_cast<int>(SendMessageW(form_.handleOf("PageControl1"), TCM_GETCURSEL, 0, 0));
    }

    void setCurrentPage(int page) override
    {
        SendMessageW(form_.handleOf("PageControl1"), TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
        form_.showPage(page);
    }

    const Control* focus() const override { return form_.controlOf(GetFocus()); }

    void setFocus(const Control& control, frontend::FocusReason reason) override
    {
        form_.focusControl(control, reason);
    }

private:
    TForm1& form_;
};

TForm1::TForm1()
    : winshell::DesignedWindow(kFormClass, winshell::Wide(frontend::kWindow.caption),
                               frontend::kWindow.frame, frontend::kWindow.clientWidth,
                               frontend::kWindow.clientHeight),
      fonts_(std::make_unique<WindowFonts>(dpi())), parts_(std::make_unique<Parts>(*this)),
      controls_(std::make_unique<Win32Controls>(*this)),
      handles_(frontend::DesignedControls().size(), nullptr)
{
    Form1 = this;
    const auto face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    winshell::RegisterHandledClass(kImageClass, 0, nullptr);
    winshell::RegisterHandledClass(kPageClass, 0, face);
    winshell::RegisterHandledClass(kPanelClass, CS_HREDRAW | CS_VREDRAW, face);
    createControls();
    notice_ = std::make_unique<FieldNotice>(*this);
    GuardFields(*this);
    layOut();
    showPage(0);
    // No control is named to take the focus first, so it starts on the first stop: the tab strip.
    if (const Control* first = frontend::NextFocusStop(*controls_, nullptr, true))
        rememberFocus(handleOf(*first));
    DragAcceptFiles(window(), TRUE);
}

TForm1::~TForm1()
{
    ForgetScreenReaderNames(handles_);
    notice_.reset();
    destroyWindow();
    if (Form1 == this)
        Form1 = nullptr;
}

frontend::Controls& TForm1::controls()
{
    return *controls_;
}

HWND TForm1::handleOf(const Control& control) const
{
    return handles_[static_cast<std::size_t>(frontend::IndexOf(control))];
}

HWND TForm1::handleOf(std::string_view name) const
{
    return handleOf(frontend::Designed(name));
}

const Control* TForm1::controlOf(HWND window) const
{
    for (HWND w = window; w && w != clientArea(); w = GetParent(w)) {
        const int index = GetDlgCtrlID(w) - kFirstControlId;
        if (index >= 0 && static_cast<std::size_t>(index) < handles_.size() &&
            handles_[static_cast<std::size_t>(index)] == w)
            return &DesignedAt(static_cast<std::size_t>(index));
    }
    return nullptr;
}

void TForm1::createControls()
{
    std::vector<int> parents{-1};
    for (std::size_t next = 0; next < parents.size(); ++next) {
        for (const Control* control : CreationOrder(parents[next])) {
            createControl(*control);
            parents.push_back(frontend::IndexOf(*control));
        }
    }
    AnnotateForScreenReaders(*this, handles_);
}

void TForm1::createControl(const Control& control)
{
    const frontend::Control* parent = frontend::ParentOf(control);
    HWND parentWindow = parent ? handleOf(*parent) : clientArea();
    const int id = ControlId(control);
    const std::wstring text = TextOf(control);
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    HWND window = nullptr;
    switch (control.kind) {
    case Kind::Image:
        window = winshell::CreateHandledWindow(kImageClass, *parts_, 0, child, 0, 0, 0, 0,
                                               parentWindow, id);
        break;
    case Kind::Label:
        window = winshell::CreateControl(L"STATIC", 0, child | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0,
                                         0, 0, 0, parentWindow, id, text.c_str());
        break;
    case Kind::Edit:
        window =
            winshell::CreateControl(L"EDIT", WS_EX_CLIENTEDGE, child | WS_TABSTOP | ES_AUTOHSCROLL,
                                    0, 0, 0, 0, parentWindow, id);
        // No limit on the length of the text.
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
        break;
    case Kind::Memo:
        // Word wrap (no horizontal scrolling), a vertical scroll bar, Enter for a new line.
        window = winshell::CreateControl(L"EDIT", WS_EX_CLIENTEDGE,
                                         child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                             ES_AUTOVSCROLL | ES_WANTRETURN,
                                         0, 0, 0, 0, parentWindow, id);
        SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
        break;
    case Kind::Radio:
        // Checked by the form itself, so that a group is the buttons of one parent.
        window = winshell::CreateControl(L"BUTTON", 0, child | WS_TABSTOP | BS_RADIOBUTTON, 0, 0, 0,
                                         0, parentWindow, id, text.c_str());
        break;
    case Kind::Check:
        window = winshell::CreateControl(L"BUTTON", 0, child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0,
                                         0, 0, parentWindow, id, text.c_str());
        break;
    case Kind::Button:
        // Drawn by the form, so that its caption can be red.
        window = winshell::CreateControl(L"BUTTON", 0, child | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0,
                                         0, parentWindow, id, text.c_str());
        break;
    case Kind::Pages:
        window = winshell::CreateControl(
            WC_TABCONTROLW, 0, child | WS_TABSTOP | WS_CLIPCHILDREN | TCS_FOCUSONBUTTONDOWN, 0, 0,
            0, 0, parentWindow, id);
        break;
    case Kind::Page: {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        std::wstring caption = text;
        item.pszText = caption.data();
        SendMessageW(parentWindow, TCM_INSERTITEMW, static_cast<WPARAM>(control.tabOrder),
                     reinterpret_cast<LPARAM>(&item));
        // Captioned as its tab, which names it for screen readers.
        window = winshell::CreateHandledWindow(kPageClass, *parts_, WS_EX_CONTROLPARENT,
                                               WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                               0, 0, parentWindow, id, text.c_str());
        break;
    }
    case Kind::Panel:
        window =
            winshell::CreateHandledWindow(kPanelClass, *parts_, WS_EX_CONTROLPARENT,
                                          child | WS_CLIPCHILDREN, 0, 0, 0, 0, parentWindow, id);
        break;
    }
    handles_[static_cast<std::size_t>(frontend::IndexOf(control))] = window;
}

void TForm1::layOut()
{
    setScale(fonts_->textHeight(), kDesignTextHeight);
    for (const Control& control : frontend::DesignedControls()) {
        HWND window = handleOf(control);
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_->font(control.font)),
                     FALSE);
        if (control.kind == Kind::Page || control.kind == Kind::Label)
            continue;
        const frontend::Rect& place = control.place;
        SetWindowPos(window, nullptr, scaled(place.left), scaled(place.top), scaled(place.width),
                     scaled(place.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The pages fill the page control's display area, which depends on its tabs in its font.
    HWND pages = handleOf("PageControl1");
    RECT display{};
    GetClientRect(pages, &display);
    SendMessageW(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    for (const Control& control : frontend::DesignedControls()) {
        if (control.kind == Kind::Page)
            SetWindowPos(handleOf(control), nullptr, display.left, display.top,
                         display.right - display.left, display.bottom - display.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        else if (control.kind == Kind::Label)
            placeLabel(control);
    }
    InvalidateRect(window(), nullptr, TRUE);
}

// A label is as wide and high as its text in its font, its top-left corner where the design puts
// it. One that stands to the left of its field must not run into it, whatever the font's widths:
// if it would, it moves left by as much.
void TForm1::placeLabel(const Control& label)
{
    const std::wstring text = TextOf(label);
    const SIZE size =
        TextExtent(fonts_->font(label.font), text.c_str(), static_cast<int>(text.size()));
    int left = scaled(label.place.left);
    const int top = scaled(label.place.top);
    if (label.names >= 0) {
        const frontend::Rect& field = DesignedAt(static_cast<std::size_t>(label.names)).place;
        left = frontend::LeftClearOfField(
            {left, top, size.cx, size.cy},
            {scaled(field.left), scaled(field.top), scaled(field.width), scaled(field.height)});
    }
    SetWindowPos(handleOf(label), nullptr, left, top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::densityChanged(int newDpi)
{
    fonts_ = std::make_unique<WindowFonts>(newDpi);
    layOut();
}

void TForm1::showPage(int page)
{
    for (const Control& control : frontend::DesignedControls()) {
        if (control.kind == Kind::Page)
            ShowWindow(handleOf(control), control.tabOrder == page ? SW_SHOWNA : SW_HIDE);
    }
}

void TForm1::choose(const Control& radio)
{
    if (controls_->checked(radio))
        return;
    for (const Control& other : frontend::DesignedControls()) {
        if (other.kind == Kind::Radio && other.parent == radio.parent && &other != &radio)
            SendMessageW(handleOf(other), BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessageW(handleOf(radio), BM_SETCHECK, BST_CHECKED, 0);
    if (radio.name == "rind")
        rindClick();
    else if (radio.name == "rcol")
        rcolClick();
}

// The handlers act on the program's one form, as every handler of the form does.
void TForm1::rindClick()
{
    frontend::ShowIndividualAuthor(Form1->controls());
}

void TForm1::rcolClick()
{
    frontend::ShowCollectiveOfAuthors(Form1->controls());
}

void TForm1::Button1Click()
{
    passport::SavePassport(frontend::ReadForm(controls()), winshell::ShowMessageBox);
}

void TForm1::focusControl(const Control& control, frontend::FocusReason reason)
{
    HWND window = handleOf(control);
    SetFocus(window);
    // When the focus arrives from the keyboard, an edit box's whole text is selected.
    if (reason == frontend::FocusReason::Keyboard && control.kind == Kind::Edit)
        SendMessageW(window, EM_SETSEL, 0, -1);
    ensureVisible(window);
}

std::wstring TForm1::accessibleName(const Control& control) const
{
    return winshell::Wide(frontend::AccessibleName(control));
}

void TForm1::whenShown(std::function<void()> action)
{
    whenShown_.push_back(std::move(action));
    PostMessageW(window(), kShownMessage, 0, 0);
}

// One passport file dropped anywhere on the window, its fields included, is opened; a drop of
// several files, or of something else, does nothing.
void TForm1::drop(HDROP drop)
{
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    DragFinish(drop);
    if (!path.empty())
        OpenDroppedFile(*this, path);
}

bool TForm1::command(HWND control, int code)
{
    const Control* designed = controlOf(control);
    if (!designed || handleOf(*designed) != control || code != BN_CLICKED)
        return false;
    switch (designed->kind) {
    case Kind::Radio:
        choose(*designed);
        return true;
    case Kind::Button:
        Button1Click();
        return true;
    default:
        return false;
    }
}

bool TForm1::notify(const NMHDR& header)
{
    if (header.hwndFrom != handleOf("PageControl1") || header.code != TCN_SELCHANGE)
        return false;
    showPage(controls_->currentPage());
    return true;
}

LRESULT TForm1::drawSaveButton(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    RECT content = rect;
    if (HTHEME theme = OpenThemeData(item.hwndItem, L"BUTTON")) {
        const int state = pressed ? PBS_PRESSED : focused ? PBS_DEFAULTED : PBS_NORMAL;
        DrawThemeParentBackground(item.hwndItem, dc, &rect);
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &rect, nullptr);
        GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, state, &rect, &content);
        CloseThemeData(theme);
    } else {
        DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
        InflateRect(&content, -2, -2);
        if (pressed)
            OffsetRect(&content, 1, 1);
    }
    const std::wstring text = TextOf(frontend::Designed("Button1"));
    SetBkMode(dc, TRANSPARENT);
    // The caption in pure red, in the item font.
    SetTextColor(dc,
                 (item.itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : RGB(255, 0, 0));
    HGDIOBJ previous = SelectObject(dc, fonts_->font(frontend::Font::RedItem));
    RECT textRect = content;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
    return TRUE;
}

bool TForm1::filterMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (target == window()) {
        if (message == kShownMessage) {
            UpdateWindow(window());
            std::vector<std::function<void()>> actions;
            actions.swap(whenShown_);
            for (const std::function<void()>& action : actions)
                action();
            result = 0;
            return true;
        }
        if (message == WM_DROPFILES) {
            drop(reinterpret_cast<HDROP>(wParam));
            result = 0;
            return true;
        }
    }
    switch (message) {
    case WM_COMMAND:
        if (lParam != 0 && command(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) {
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY:
        if (notify(*reinterpret_cast<const NMHDR*>(lParam))) {
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        auto* dc = reinterpret_cast<HDC>(wParam);
        // The notice in a tooltip's colours.
        if (notice_ && reinterpret_cast<HWND>(lParam) == notice_->window()) {
            SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
            SetBkColor(dc, GetSysColor(COLOR_INFOBK));
            result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_INFOBK));
            return true;
        }
        // Labels, radio buttons and the check box in the window's colours.
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        return true;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType != ODT_BUTTON || item.hwndItem != handleOf("Button1"))
            return false;
        result = drawSaveButton(item);
        return true;
    }
    default:
        break;
    }
    return false;
}

bool TForm1::preTranslate(const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return false;
    if (message.hwnd != window() && !IsChild(window(), message.hwnd))
        return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (alt)
        return false;
    const Control* focus = controls_->focus();
    switch (message.wParam) {
    case VK_TAB: {
        if (control) {
            // On the tab strip or a control of a page only.
            const Control& pages = frontend::Designed("PageControl1");
            if (focus && (focus == &pages || frontend::IsInside(*focus, pages)))
                frontend::ShowNeighbourPage(*controls_, shift ? -1 : 1);
            return true;
        }
        // A control that takes Tab for itself says so, as it says so to a dialog.
        const LRESULT wants = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                           reinterpret_cast<LPARAM>(&message));
        if (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))
            return false;
        if (const Control* to = frontend::NextFocusStop(*controls_, focus, !shift))
            focusControl(*to, frontend::FocusReason::Keyboard);
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (control || !focus || focus->kind != Kind::Radio)
            return false;
        // The arrows move through the group, round from its last button to its first, and
        // choose the button they reach, as in a dialog.
        std::vector<const Control*> group;
        for (const Control* c : frontend::FocusChain()) {
            if (c->kind == Kind::Radio && c->parent == focus->parent)
                group.push_back(c);
        }
        const auto at = std::find(group.begin(), group.end(), focus) - group.begin();
        const bool forward = message.wParam == VK_RIGHT || message.wParam == VK_DOWN;
        const auto size = static_cast<std::ptrdiff_t>(group.size());
        const Control* next =
            group[static_cast<std::size_t>(((forward ? at + 1 : at - 1) % size + size) % size)];
        choose(*next);
        focusControl(*next, frontend::FocusReason::Keyboard);
        return true;
    }
    case VK_RETURN:
        // The save button is pressed by Enter while it has the focus; it is no default button,
        // so Enter elsewhere presses nothing. A memo takes it as a new line.
        if (focus && focus->kind == Kind::Button) {
            SendMessageW(handleOf(*focus), BM_CLICK, 0, 0);
            return true;
        }
        return !(focus && focus->kind == Kind::Memo);
    case VK_ESCAPE:
        return true;
    default:
        return false;
    }
}

} // namespace winform
