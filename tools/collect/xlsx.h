// The table as an Excel workbook: one sheet, the header row bold and frozen with an autofilter,
// multi-line cells wrapped, columns wide enough to read and rows high enough for their lines.
#pragma once

#include "tools/collect/table.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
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

// A workbook written row after row, each row to disk as the next one begins. The library that
// writes it works in files of its own: they live in a folder that only this user may enter, made
// afresh in the system's temporary folder and removed with the book. Failures give a plain
// message, after which the book takes nothing more.
class XlsxBook {
public:
    XlsxBook();
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Begins the book of `rows` rows below the header.
    std::optional<std::string> begin(const std::vector<Column>& columns,
                                     const std::vector<double>& widths, std::size_t rows);
    // The next row, `height` as RowHeight gives it.
    std::optional<std::string> add(const std::vector<std::string>& cells, double height);
    // Completes the book, whose bytes then stand in the file at path().
    std::optional<std::string> finish();
    const std::string& path() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace passport::collect
