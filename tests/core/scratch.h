// A private working directory for each test.
#pragma once

#include "scratch_directory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace passport::testing
