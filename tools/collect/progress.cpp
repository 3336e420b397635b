/*
 * Redraws one counter line in place: the constructor decides whether to draw at all, updates
 * repaint the line, and finishing erases it.
 */
#include "tools/collect/progress.h"

#include "tools/collect/console.h"

#include <string>

namespace passport::collect {

// Exactly 300 files still draw nothing; the threshold also keeps total_ above zero where update()
// divides by it.
Progress::Progress(std::size_t total, const char* what)
    : what_(what), total_(total),
      enabled_(total > kThreshold && console::IsTerminal(console::Stream::Error))
{
    show();
}

Progress::~Progress()
{
    finish();
}

void Progress::update(std::size_t done)
{
    done_ = done;
    if (!enabled_)
        return;
    // Redrawing once a percent keeps the terminal from slowing the run.
    const std::size_t percent = done_ * 100 / total_;
    if (percent != shownPercent_ || done_ == total_) {
        shownPercent_ = percent;
        show();
    }
}

// The first call clears enabled_, so the destructor's call after it and later updates write
// nothing.
void Progress::finish()
{
    if (!enabled_)
        return;
    console::Write(console::Stream::Error, console::EraseLine());
    enabled_ = false;
}

void Progress::show() const
{
    if (!enabled_)
        return;
    console::Write(console::Stream::Error,
                   "\r" + std::string(what_) + ": " + std::to_string(done_) + " из " +
                       std::to_string(total_) + " (" + std::to_string(shownPercent_) + "%)");
}

} // namespace passport::collect
