// The Windows passport form shown for one test, in a scratch working directory of its own, with
// its message boxes recorded instead of shown. It runs on wine's null display driver: windows
// are made and take messages, and draw nowhere.
#pragma once

#include "frontend/design.h"
#include "messagebox_recorder.h"
#include "scratch_directory.h"
#include "winform/form1.h"
#include "winshell/messagebox.h"

#include <memory>
#include <string>
#include <string_view>
#include <windows.h>

namespace winformtest {

using winform::TForm1;

// Keys held down with the key pressed.
enum Modifiers : unsigned { kNoModifier = 0, kShift = 1, kControl = 2 };

class FormFixture {
public:
    FormFixture();
    ~FormFixture();
    FormFixture(const FormFixture&) = delete;
    FormFixture& operator=(const FormFixture&) = delete;

    TForm1& form() { return *form_; }
    HWND handle(std::string_view name) const { return form_->handleOf(name); }
    const std::vector<passport::testing::RecordedBox>& boxes() const { return recorder_.boxes; }
    // The questions asked, and the answer that every later question gets.
    const std::vector<std::string>& questions() const { return questions_; }
    void answerQuestions(bool yes) { answer_ = yes; }

    // The name of the control that has the focus, "(none)" without one.
    std::string focusName() const;
    // Presses a key on the control that has the focus, as the message loop delivers it: the form's
    // keyboard handling first, then the control.
    void press(UINT key, unsigned modifiers = kNoModifier);
    // Types text into the control that has the focus, one character at a time.
    void type(std::wstring_view text);
    // Clicks a button, radio button or check box, or a page's tab of the page control.
    void click(std::string_view name);
    void clickTab(int page);
    // Handles every message that is waiting.
    void pump();

private:
    passport::testing::ScratchDirectory directory_;
    passport::testing::MessageBoxRecorder recorder_;
    winshell::ScopedMessageBoxSink sink_;
    winshell::ScopedQuestionSink questionSink_;
    std::vector<std::string> questions_;
    bool answer_ = true;
    std::unique_ptr<TForm1> form_;
};

// The text of a window, in UTF-16.
std::wstring WindowText(HWND window);

// The rectangle of a window inside its parent's client area.
frontend::Rect PlaceInParent(HWND window);

} // namespace winformtest
