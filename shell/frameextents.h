// The frame that the window manager will put around a top-level window, asked before the window
// is shown, so that the window can be sized for it once instead of resized once framed.
#pragma once

#include <QMargins>
#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace shell {

// The frame that the window manager will put around `window`, asked for before the window is
// first shown: when it is built, so that the answer comes while the rest of it is, and taken
// when it is shown.
class FrameQuestion {
public:
    // Creates the window on the window system, unmapped, to ask for it.
    explicit FrameQuestion(QWidget& window);
    ~FrameQuestion();
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // None without a window manager; with one, the frame it named on being asked for the
    // window's frame extents. Nothing where that is not known beforehand: the window system is
    // not X11, the window manager takes no such question, or it has not answered within the
    // answer wait (50 ms) of this call.
    std::optional<QMargins> answer();

    // How long answer() waits for the window manager, for every question after this call. A
    // window shown without the answer is fitted once framed; a test of the window opening at its
    // fitted size must not depend on how loaded the machine is, and waits longer.
    static void setAnswerWait(std::chrono::milliseconds wait);

private:
    struct Asked;
    std::unique_ptr<Asked> asked_;
    std::optional<QMargins> known_;
};

} // namespace shell
