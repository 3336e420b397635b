// A child process for what a test must not leave behind in the test runner (resource limits,
// mounts, signal dispositions). POSIX only.
#pragma once

#include <functional>
#include <string>

namespace passport::testing {

// Runs `body` in a forked child, whose assertions print as usual, and fails the test when the
// child failed. The body returns an empty string when it ran, or else the reason why this machine
// cannot run it, and the test is skipped with that reason.
void RunInChild(const std::function<std::string()>& body);

} // namespace passport::testing
