// The table as an Excel workbook: one sheet, the header row bold and frozen with an autofilter,
// multi-line cells wrapped, columns wide enough to read.
#pragma once

#include "tools/collect/table.h"

#include <filesystem>
#include <optional>
#include <string>

namespace passport::collect {

// Writes the workbook at `path`; gives a plain message when that fails.
std::optional<std::string> WriteXlsx(const Table& table, const std::filesystem::path& path);

} // namespace passport::collect
