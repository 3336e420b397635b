// What a run says on standard error at its end, whether anyone watches or not: how many files
// the table holds, how many are OK, and the first few with problems.
#pragma once

#include "tools/collect/collection.h"

#include <string>
#include <vector>

namespace passport::collect {

inline constexpr std::size_t kSummaryNames = 5;

// `written` tells whether the table was: without it the files were only read.
std::vector<std::string> SummaryLines(const TableSummary& table, bool written = true);

} // namespace passport::collect
