// The table as an Excel workbook: one sheet, the header row bold and frozen with an autofilter,
// multi-line cells wrapped, columns wide enough to read and rows high enough for their lines.
#pragma once

#include "tools/collect/table.h"

#include <optional>
#include <string>

namespace passport::collect {

// Makes the workbook's bytes, for the caller to put in place; gives a plain message when that
// fails. The library that builds it writes to files of its own: they live in a folder that only
// this user may enter, made afresh in the system's temporary folder and removed afterwards.
std::optional<std::string> FormatXlsx(const Table& table, std::string& bytes);

// The height of a row in points, and 0 for the default of one line: enough for every line of
// its tallest cell, the lines that a wrapped cell breaks in its column counted too, but no more
// than a spreadsheet row may be.
double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths);

} // namespace passport::collect
