// Progress of a long run on standard error, only when that is a terminal.
#pragma once

#include <cstddef>

namespace passport::collect {

class Progress {
public:
    // Below this many files a run is too short to need it.
    static constexpr std::size_t kThreshold = 300;

    explicit Progress(std::size_t total);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `done` files of the total have been read.
    void update(std::size_t done);
    // Clears the line before other messages follow.
    void finish();

private:
    void show() const;

    std::size_t total_;
    std::size_t done_ = 0;
    std::size_t shownPercent_ = 0;
    bool enabled_;
};

} // namespace passport::collect
