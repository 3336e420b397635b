// The collected table as a workbook: how wide its columns are, whether a sheet can hold it, and
// the workbook's failures in the tool's words.
#pragma once

#include "tools/collect/sheet/error.h"
#include "tools/collect/table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// The name of the workbook's one sheet.
inline constexpr std::string_view kSheetName = "Паспорта";

// The width of every column in characters, from the longest line of its cells (at most
// kMeasuredLength) and its title.
std::vector<double> ColumnWidths(const std::vector<Column>& columns,
                                 const std::vector<std::size_t>& longest);

// Why a sheet cannot hold `rows` rows below the header in `columns` columns, if it cannot; too
// many rows go into a CSV table named `csv`, which the message suggests.
std::optional<std::string> XlsxSizeFailure(std::size_t columns, std::size_t rows,
                                           std::string_view csv);

// The name of a CSV table in place of the workbook `xlsx`: its extension replaced.
std::string CsvInPlaceOf(std::string_view xlsx);

// What the tool says of a workbook that could not be written.
std::string SheetErrorText(const sheet::Error& error);

} // namespace passport::collect
