// The table as an Excel workbook: one sheet, the header row bold and frozen with an autofilter,
// multi-line cells wrapped, columns wide enough to read and rows high enough for their lines.
#pragma once

#include "passport/atomic_write.h"
#include "tools/collect/table.h"
#include "tools/collect/zip.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

// The width of every column in characters, from the longest line of its cells (at most
// kMeasuredLength) and its title.
std::vector<double> ColumnWidths(const std::vector<Column>& columns,
                                 const std::vector<std::size_t>& longest);

// The height of a row in points, and 0 for the default of one line: enough for every line of
// its tallest cell, the lines that a wrapped cell breaks in its column counted too, but no more
// than a spreadsheet row may be.
double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths);

// Why a sheet cannot hold `rows` rows below the header in `columns` columns, if it cannot.
std::optional<std::string> XlsxSizeFailure(std::size_t columns, std::size_t rows);

// Appends row `row` of the sheet (counted from 0, the header) to `out` as the sheet's XML, each
// cell a plain string, whatever it begins with: nothing in it is ever a formula. `height` is as
// RowHeight gives it. A cell longer than a spreadsheet cell may be is thrown as SourceFailure.
void AppendXlsxRow(std::string& out, std::size_t row, const std::vector<std::string>& cells,
                   const std::vector<Column>& columns, double height);

// A workbook written into a sink as its rows come, with no file of its own: the parts before
// the sheet at once, the sheet deflated on many threads as its rows arrive, the rest at the end.
// Failures are thrown as SourceFailure, with the reason in words.
class XlsxBook {
public:
    // `threads` deflate besides the caller's; `created` is the time that the book says it was
    // made; the others are for tests.
    XlsxBook(const ByteSink& write, unsigned threads, std::time_t created,
             std::size_t segment = ParallelDeflate::kSegment, std::uint64_t limit = kZipLimit);

    // The parts before the rows, for a sheet of `rows` rows below the header.
    void begin(const std::vector<Column>& columns, const std::vector<double>& widths,
               std::size_t rows);
    // Rows as AppendXlsxRow makes them, the next ones after those before.
    void add(std::string_view rows);
    void finish();

private:
    ZipWriter zip_;
    ByteSink toZip_;
    ParallelDeflate sheet_;
    std::uint64_t limit_;
    std::uint64_t written_ = 0; // of the sheet
    std::time_t created_;
    std::string lastCell_; // of the sheet, as "BE10"
};

} // namespace passport::collect
