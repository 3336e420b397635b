// The notice beside a field that tells what the field changed in the text that came in: which
// characters became "?", how many line breaks became blanks (passport::FieldNoticeText).
#pragma once

#include <cstddef>
#include <string>
#include <vector>
#include <windows.h>

namespace winform {

class TForm1;

// The window's one notice, drawn like a tooltip over the controls below a field. It belongs to
// one field at a time and is withdrawn when the focus leaves that field; until then it tells
// everything that the field changed. A screen reader reads the same text out as the field's
// description.
class FieldNotice {
public:
    explicit FieldNotice(TForm1& form);
    ~FieldNotice();
    FieldNotice(const FieldNotice&) = delete;
    FieldNotice& operator=(const FieldNotice&) = delete;

    // Adds what `field` changed to what the notice says, and shows it by the field. Nothing is
    // shown when nothing was changed.
    void showFor(HWND field, const std::vector<std::u16string>& replaced, std::size_t joinedBreaks);
    // Withdraws the notice if it stands by `field`.
    void withdrawFrom(HWND field);

    HWND window() const { return window_; }
    const std::wstring& text() const { return text_; }

private:
    void placeBy(HWND field);

    TForm1& form_;
    HWND window_ = nullptr;
    HWND owner_ = nullptr;
    std::vector<std::u16string> replaced_;
    std::size_t joinedBreaks_ = 0;
    std::wstring text_;
};

} // namespace winform
