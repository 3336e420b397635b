// A private working directory for each test, and a child process for what a test must not leave
// behind in the test runner (resource limits, mounts, signal dispositions).
#pragma once

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>

namespace passport::test {

// Makes a fresh directory under the system's temporary directory the current one, and restores
// the previous current directory and removes the scratch directory afterwards.
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& scratch() const { return scratch_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path scratch_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Every name in `directory`, hidden ones included.
std::set<std::string> Listing(const std::filesystem::path& directory);

// Runs `body` in a forked child, whose assertions print as usual, and fails the test when the
// child failed. The body returns an empty string when it ran, or else the reason why this machine
// cannot run it, and the test is skipped with that reason.
void RunInChild(const std::function<std::string()>& body);

} // namespace passport::test
