#include "fieldinput.h"

#include "frontend/design.h"
#include "notice.h"
#include "winform/form1.h"
#include "winshell/application.h"
#include "winshell/text.h"

#include <commctrl.h>
#include <imm.h>
#include <string>

namespace winform {

namespace {

constexpr UINT_PTR kSubclassId = 1;

// What a subclassed field keeps: its form, its kind, and the first half of a character that
// comes as two WM_CHAR messages.
struct Field {
    TForm1* form = nullptr;
    passport::FieldKind kind = passport::FieldKind::Line;
    wchar_t highSurrogate = 0;
};

std::u16string Composed(std::u16string_view text)
{
    const std::wstring wide = winshell::Wide(text);
    const int length =
        NormalizeString(NormalizationC, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    if (length <= 0)
        return std::u16string(text);
    std::wstring composed(static_cast<std::size_t>(length), L'\0');
    const int written = NormalizeString(NormalizationC, wide.data(), static_cast<int>(wide.size()),
                                        composed.data(), length);
    if (written <= 0)
        return std::u16string(text);
    composed.resize(static_cast<std::size_t>(written));
    return winshell::Utf16(composed);
}

bool Invisible(char32_t character)
{
    if (character == U' ')
        return false;
    if ((character >= 0xD800 && character <= 0xDFFF) ||
        (character >= 0xE000 && character <= 0xF8FF) || character >= 0xF0000)
        return true;
    // Format characters, which Windows' character types do not tell apart: the soft hyphen, the
    // zero-width characters, the marks of direction and the byte-order mark.
    if (character == 0xAD || (character >= 0x200B && character <= 0x200F) ||
        (character >= 0x2028 && character <= 0x202E) ||
        (character >= 0x2060 && character <= 0x2064) || character == 0xFEFF)
        return true;
    if (character > 0xFFFF)
        return false;
    const wchar_t unit = static_cast<wchar_t>(character);
    WORD type1 = 0;
    WORD type3 = 0;
    GetStringTypeW(CT_CTYPE1, &unit, 1, &type1);
    GetStringTypeW(CT_CTYPE3, &unit, 1, &type3);
    return !(type1 & C1_DEFINED) || (type1 & (C1_CNTRL | C1_SPACE)) || (type3 & C3_NONSPACING);
}

// Text that comes into the field: what the field is to hold of it, put in place of the
// selection as a typed character would be, undoably, with the notice when anything changed.
// Gives false when the text needs no change, for the field's own handling to take it.
bool Guard(HWND window, Field& field, const std::u16string& text)
{
    const passport::FieldInput input = passport::ForField(text, field.kind, WindowsUnicode());
    if (input.text == text)
        return false;
    const std::wstring guarded = winshell::Wide(input.text);
    DefSubclassProc(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(guarded.c_str()));
    field.form->fieldNotice().showFor(window, input.replaced, input.joinedBreaks);
    return true;
}

std::u16string ClipboardText(HWND window)
{
    std::u16string text;
    if (!OpenClipboard(window))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = winshell::Utf16(chars);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

std::u16string CompositionResult(HWND window)
{
    std::u16string text;
    HIMC context = ImmGetContext(window);
    if (!context)
        return text;
    const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
        std::wstring result(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
        ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
        text = winshell::Utf16(result);
    }
    ImmReleaseContext(window, context);
    return text;
}

LRESULT FieldMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Field& field)
{
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        // Control characters are the field's commands (Backspace, Ctrl+C, a memo's Enter).
        if (unit < 0x20 || unit == 0x7F)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            field.highSurrogate = unit;
            return 0;
        }
        std::u16string text;
        if (unit >= 0xDC00 && unit <= 0xDFFF && field.highSurrogate)
            text.push_back(static_cast<char16_t>(field.highSurrogate));
        field.highSurrogate = 0;
        text.push_back(static_cast<char16_t>(unit));
        if (Guard(window, field, text))
            return 0;
        if (text.size() == 2)
            DefSubclassProc(window, message, text[0], lParam);
        return DefSubclassProc(window, message, text.back(), lParam);
    }
    case WM_PASTE: {
        // Ctrl+V, Shift+Insert and the context menu all paste through this message.
        const std::u16string text = ClipboardText(window);
        if (text.empty() || !Guard(window, field, text))
            break;
        return 0;
    }
    case WM_IME_COMPOSITION:
        if (lParam & GCS_RESULTSTR) {
            const std::u16string text = CompositionResult(window);
            if (!text.empty() && Guard(window, field, text))
                return 0;
        }
        break;
    case WM_SETTEXT:
    case EM_REPLACESEL: {
        const auto* chars = reinterpret_cast<const wchar_t*>(lParam);
        if (!chars)
            break;
        const std::u16string text = winshell::Utf16(chars);
        const passport::FieldInput input = passport::ForField(text, field.kind, WindowsUnicode());
        if (input.text == text)
            break;
        const std::wstring guarded = winshell::Wide(input.text);
        const LRESULT result =
            DefSubclassProc(window, message, wParam, reinterpret_cast<LPARAM>(guarded.c_str()));
        field.form->fieldNotice().showFor(window, input.replaced, input.joinedBreaks);
        return result;
    }
    case WM_GETDLGCODE:
        // A multi-line edit tells a dialog that it wants every key, Tab too, and then, in a
        // dialog, moves the focus on by itself. The form is no dialog: so that Tab moves on here
        // as well, the memo says that it does not want Tab, and the form's own Tab handling moves
        // the focus.
        if (field.kind == passport::FieldKind::Memo) {
            LRESULT code = DefSubclassProc(window, message, wParam, lParam);
            const auto* key = reinterpret_cast<const MSG*>(lParam);
            if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
                code &= ~static_cast<LRESULT>(DLGC_WANTTAB | DLGC_WANTALLKEYS);
            return code;
        }
        break;
    case WM_KILLFOCUS:
        field.form->fieldNotice().withdrawFrom(window);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK FieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data)
{
    auto* field = reinterpret_cast<Field*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, FieldProcedure, kSubclassId);
        delete field;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return winshell::Guarded([&] { return FieldMessage(window, message, wParam, lParam, *field); });
}

} // namespace

const passport::UnicodeFacts& WindowsUnicode()
{
    static constexpr passport::UnicodeFacts kWindows{Composed, Invisible};
    return kWindows;
}

void GuardFields(TForm1& form)
{
    for (const frontend::Control& control : frontend::DesignedControls()) {
        if (control.kind != frontend::Kind::Edit && control.kind != frontend::Kind::Memo)
            continue;
        auto* field = new Field{&form,
                                control.kind == frontend::Kind::Memo ? passport::FieldKind::Memo
                                                                     : passport::FieldKind::Line,
                                0};
        SetWindowSubclass(form.handleOf(control), FieldProcedure, kSubclassId,
                          reinterpret_cast<DWORD_PTR>(field));
    }
}

} // namespace winform
