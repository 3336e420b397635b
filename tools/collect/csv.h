// The table as CSV: UTF-8 with a byte-order mark, so that spreadsheet programs take the Cyrillic
// right, fields quoted as RFC 4180 says, and CR LF after every row.
#pragma once

#include "tools/collect/table.h"

#include <string>

namespace passport::collect {

std::string FormatCsv(const Table& table);

} // namespace passport::collect
