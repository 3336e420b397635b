// Progress of a long run on standard error, only when that is a terminal.
#pragma once

#include <cstddef>

namespace passport::collect {

class Progress {
public:
    // Below this many files a run is too short to need it.
    static constexpr std::size_t kThreshold = 300;

    // `what` names what is counted: "Прочитано файлов", ...
    Progress(std::size_t total, const char* what);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // `done` of the total are.
    void update(std::size_t done);
    // Clears the line before other messages follow.
    void finish();

private:
    void show() const;

    const char* what_;
    std::size_t total_;
    std::size_t done_ = 0;
    std::size_t shownPercent_ = 0;
    bool enabled_;
};

} // namespace passport::collect
