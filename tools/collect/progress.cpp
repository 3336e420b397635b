#include "tools/collect/progress.h"

#include <cstdio>
#include <unistd.h>

namespace passport::collect {

Progress::Progress(std::size_t total, const char* what)
    : what_(what), total_(total), enabled_(total > kThreshold && isatty(STDERR_FILENO) == 1)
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

void Progress::finish()
{
    if (!enabled_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    enabled_ = false;
}

void Progress::show() const
{
    if (!enabled_)
        return;
    std::fprintf(stderr, "\r%s: %zu из %zu (%zu%%)", what_, done_, total_, shownPercent_);
    std::fflush(stderr);
}

} // namespace passport::collect
