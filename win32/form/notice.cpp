/*
 * Keeps one static child window that gathers what a field changed in incoming text and shows it
 * beside that field. showFor adds each report to the stored characters and break count, rebuilds
 * the text from them, then shows it on screen and as the field's screen reader description.
 * withdrawFrom empties this state again, and also runs when another field takes the notice over.
 */
#include "notice.h"

#include "fieldinput.h"
#include "fonts.h"
#include "passport/field_text.h"
#include "screenreader.h"
#include "winform/form1.h"
#include "winshell/text.h"

#include <algorithm>

namespace winform {

namespace {

constexpr int kMargin = 2;

} // namespace

FieldNotice::FieldNotice(TForm1& form) : form_(form)
{
    // A static control in the colours of a tooltip, with a box around it.
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_BORDER | SS_LEFT | SS_NOPREFIX, 0, 0,
                              0, 0, form.clientArea(), nullptr, GetModuleHandleW(nullptr), nullptr);
}

FieldNotice::~FieldNotice()
{
    withdrawFrom(owner_);
}

void FieldNotice::showFor(HWND field, const std::vector<std::u16string>& replaced,
                          std::size_t joinedBreaks)
{
    if (replaced.empty() && joinedBreaks == 0)
        return;
    // Comes before owner_ is set, because withdrawing clears the owner and the counts gathered for
    // it.
    if (owner_ != field)
        withdrawFrom(owner_);
    owner_ = field;
    // Repeated characters are listed once while breaks add up: two pastes that each replace "é"
    // and join 2 and 1 breaks give one "é" and 3 breaks.
    for (const std::u16string& character : replaced) {
        if (std::find(replaced_.begin(), replaced_.end(), character) == replaced_.end())
            replaced_.push_back(character);
    }
    joinedBreaks_ += joinedBreaks;
    text_ = winshell::Wide(passport::FieldNoticeText(replaced_, joinedBreaks_, WindowsUnicode()));
    DescribeForScreenReaders(field, text_);
    SetWindowTextW(window_, text_.c_str());
    HFONT font = form_.fonts().font(frontend::Font::Window);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    placeBy(field);
    // Shown without activation, so the focus stays in the field.
    ShowWindow(window_, SW_SHOWNA);
    InvalidateRect(window_, nullptr, TRUE);
}

void FieldNotice::placeBy(HWND field)
{
    const SIZE text = TextExtent(form_.fonts().font(frontend::Font::Window), text_.c_str(),
                                 static_cast<int>(text_.size()));
    const int width = text.cx + 2 * kMargin + 2;
    const int height = text.cy + 2 * kMargin + 2;
    RECT host{};
    GetClientRect(form_.clientArea(), &host);
    RECT place{};
    GetWindowRect(field, &place);
    MapWindowPoints(nullptr, form_.clientArea(), reinterpret_cast<POINT*>(&place), 2);
    // Below the field, or above it where the contents end; never beyond their sides.
    int top = place.bottom + 1;
    // With a host 400 high, a field from 370 to 390 and a notice 19 high, 391 + 19 passes the end,
    // so the top becomes 370 - 19 - 1 = 350.
    if (top + height > host.bottom)
        top = std::max(0, static_cast<int>(place.top) - height - 1);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; a
    // notice wider than the host starts at 0.
    const int left = std::clamp(static_cast<int>(place.left), 0,
                                std::max(0, static_cast<int>(host.right) - width));
    SetWindowPos(window_, HWND_TOP, left, top, width, height, SWP_NOACTIVATE);
}

void FieldNotice::withdrawFrom(HWND field)
{
    if (!field || field != owner_)
        return;
    ShowWindow(window_, SW_HIDE);
    DescribeForScreenReaders(owner_, {});
    owner_ = nullptr;
    replaced_.clear();
    joinedBreaks_ = 0;
    text_.clear();
}

} // namespace winform
