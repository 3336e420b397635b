// A table as CSV: UTF-8 with a byte-order mark, so that spreadsheet programs read it as UTF-8
// and not in the code page of their locale, fields quoted as RFC 4180 says, and CR LF after
// every row.
#pragma once

#include "tools/collect/sheet/column.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// The first characters that make a spreadsheet read a cell as a formula. A cell that begins with
// one gets an apostrophe in front, as OWASP advises against CSV injection, so that a stranger's
// "=HYPERLINK(...)" is shown as text and never run; so does one that begins with blanks before
// one, since a spreadsheet that trims the cells on import (a common choice) would run it too.
inline constexpr std::string_view kFormulaStarts = "=+-@\t\r";

// The byte-order mark and the header row. `delimiter` is ',' or ';' (what spreadsheets set to a
// Russian locale expect).
std::string CsvHeader(const std::vector<Column>& columns, char delimiter = ',');

// Appends one row to `out`.
void AppendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter = ',');
void AppendCsvRow(std::string& out, std::span<const std::string> fields, char delimiter = ',');

} // namespace sheet
