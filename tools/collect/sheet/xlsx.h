// A table as an Excel workbook: one sheet, the header row bold and frozen with an autofilter,
// multi-line cells wrapped, columns as wide as the caller says and rows high enough for their
// lines. Every cell is a plain string, whatever it begins with: nothing in it is ever a formula.
#pragma once

#include "tools/collect/sheet/byte_sink.h"
#include "tools/collect/sheet/column.h"
#include "tools/collect/sheet/deflate.h"
#include "tools/collect/sheet/zip.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sheet {

// What a sheet holds at most: characters in a cell, rows with the header among them, columns.
inline constexpr std::size_t kXlsxCellLimit = 32767;
inline constexpr std::size_t kXlsxMaxRows = 1048576;
inline constexpr std::size_t kXlsxMaxColumns = 16384;

// The characters of well-formed UTF-8: the bytes that begin one.
std::size_t Utf8Characters(std::string_view utf8);

// The characters of the longest line of well-formed UTF-8, its lines broken at LF.
std::size_t LongestLine(std::string_view utf8);

// Cells are UTF-8, no more of them in a row than there are columns; widths are in characters,
// one for each column, at least one each. A call that breaks these gets std::invalid_argument.
using Cells = std::span<const std::string_view>;

// The height of a row in points, and 0 for the default of one line: enough for every line of
// its tallest cell, the lines that a wrapped cell breaks in its column counted too, but no more
// than a spreadsheet row may be.
double RowHeight(Cells cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths);
double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths);

// Appends row `row` of the sheet (counted from 0, the header) to `out` as the sheet's XML.
// `height` is as RowHeight gives it. A carriage return is written as a character reference, which
// every reader of XML decodes; the other control characters, which XML cannot carry, as _xHHHH_,
// the way spreadsheet programs read them, and text that reads like such an escape already has its
// underscore escaped in turn, so that it shows as written. A cell longer than
// kXlsxCellLimit is thrown as Error(CellTooLong).
void AppendXlsxRow(std::string& out, std::size_t row, Cells cells,
                   const std::vector<Column>& columns, double height);
void AppendXlsxRow(std::string& out, std::size_t row, const std::vector<std::string>& cells,
                   const std::vector<Column>& columns, double height);

// The most bytes that AppendXlsxRow appends for these cells, whatever the row's height: before a
// sheet is written, what its rows take tells whether its archive needs ZIP64.
std::uint64_t XlsxRowBytes(std::size_t row, Cells cells, const std::vector<Column>& columns);

// What the escape of a character adds to it at most: a control character becomes _xHHHH_.
inline constexpr std::size_t kXlsxEscapeGrowthAtMost = 6;

// What the escapes of `text` in a cell add to its bytes in the sheet's XML: with what a cell's
// text adds to one that was reckoned without it, what a row takes is reckoned before the text is
// in one piece.
std::uint64_t XlsxTextGrowth(std::string_view text);

// A workbook written into a sink as its rows come, with no file of its own: the parts before
// the sheet at once, the sheet deflated on many threads as its rows arrive, the rest at the end.
// Failures are thrown as Error.
class XlsxBook {
public:
    // `sheetName` is the sheet's tab, at most 31 characters and none of []:*?/\ (else
    // std::invalid_argument); `threads` deflate besides the caller's; `created` is the time that
    // the book says it was made; the others are for tests.
    XlsxBook(const ByteSink& write, std::string_view sheetName, unsigned threads,
             std::time_t created, std::size_t segment = ParallelDeflate::kSegment,
             std::uint64_t limit = kZipLimit);

    // The parts before the rows, and the header row of the columns' titles, for a sheet of
    // `rows` rows below the header whose XML takes at most `rowBytes`. A sheet that may pass the
    // limit of an ordinary archive is written with ZIP64; one that passes it none the less, when
    // its rows took more than they were said to, is refused as it grows.
    void begin(const std::vector<Column>& columns, const std::vector<double>& widths,
               std::size_t rows, std::uint64_t rowBytes = 0);
    // Rows as AppendXlsxRow makes them, the next ones after those before; rows given up are
    // deflated where they stand when there are many of them, as ParallelDeflate takes a piece.
    void add(std::string_view rows);
    void add(std::string&& rows);
    void finish();

private:
    void grow(std::size_t bytes);

    ZipWriter zip_;
    ByteSink toZip_;
    ParallelDeflate sheet_;
    std::uint64_t limit_;
    bool zip64_ = false;
    std::uint64_t written_ = 0; // of the sheet
    std::string sheetName_;
    std::time_t created_;
    std::string lastCell_;  // of the sheet, as "BE10"
    std::string sheetTail_; // of its XML, after the rows
};

} // namespace sheet
