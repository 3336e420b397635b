// A private working directory for each test, and a child process for what a test must not leave
// behind in the test runner (resource limits, mounts, signal dispositions).
#pragma once

#include "scratch_directory.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace passport::testing {

// Runs each test in a fresh scratch directory of its own (see ScratchDirectory).
class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = std::make_unique<ScratchDirectory>(); }
    void TearDown() override
    {
        const std::filesystem::path path = scratch_->path();
        scratch_.reset();
        EXPECT_FALSE(std::filesystem::exists(path)) << "cannot remove " << path;
    }

    const std::filesystem::path& scratch() const { return scratch_->path(); }

private:
    std::unique_ptr<ScratchDirectory> scratch_;
};

// Runs `body` in a forked child, whose assertions print as usual, and fails the test when the
// child failed. The body returns an empty string when it ran, or else the reason why this machine
// cannot run it, and the test is skipped with that reason.
void RunInChild(const std::function<std::string()>& body);

} // namespace passport::testing
