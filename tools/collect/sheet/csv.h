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

// The same where the row's last fields are ready in `rest`, as a row holds them, each after its
// delimiter: a row of cells escaped ahead is only copied.
void AppendCsvRow(std::string& out, std::span<const std::string_view> fields, char delimiter,
                  std::string_view rest);

// The bytes that make a field quoted whatever its delimiter: a quote and the line breaks.
constexpr bool ForcesCsvQuotes(char c)
{
    return c == '"' || c == '\n' || c == '\r';
}

namespace detail {
bool IsFormula(std::string_view field);
}

// How a field stands in a row: after an apostrophe when a spreadsheet would take it for a
// formula, and quoted when it holds the delimiter, a quote or a line break.
inline bool IsCsvFormula(std::string_view field)
{
    // Most fields begin with a digit or a letter, Latin or Cyrillic, which begin neither a formula
    // nor a blank: told without a call.
    if (field.empty())
        return false;
    const auto first = static_cast<unsigned char>(field.front());
    if ((first >= '0' && first <= '9') || (first >= 'A' && first < 0xC2) ||
        (first > 0xC2 && first < 0xE2))
        return false;
    return detail::IsFormula(field);
}
bool NeedsCsvQuotes(std::string_view field, char delimiter);

// Rewrites the field that ends `text` from `start` on as a row holds it: after an apostrophe when
// `formula`, and between quotes, each quote in it doubled, when `quoted`; both as the two tests
// above tell of it.
void EscapeCsvField(std::string& text, std::size_t start, bool quoted, bool formula);

} // namespace sheet
