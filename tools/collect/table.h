// The collected table: one row per passport file, its status and its 55 fields, in UTF-8.
#pragma once

#include "passport/read.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace passport::collect {

struct CollectedFile {
    std::string name;     // as the table shows it, UTF-8
    std::string fileName; // the last part of the path, bytes as the file system holds them
    ReadResult read;
    std::string refusal; // set when the file was not read: why, UTF-8; `read` is empty then
};

struct Column {
    std::string title;
    bool multiline = false; // its cells may hold line breaks
};

struct Table {
    std::vector<Column> columns; // "Файл", "Состояние", then the labels of the file
    std::vector<std::vector<std::string>> rows;
    std::size_t rowsWithProblems = 0;
};

inline constexpr std::string_view kStatusOk = "OK";

// A status cell lists this many problems at most, and then how many more there are; a file's
// reader keeps no more than that.
inline constexpr std::size_t kMaxListedProblems = 50;

// The longest cell text that a spreadsheet program takes, in characters.
inline constexpr std::size_t kXlsxCellLimit = 32767;

// Builds the table. Each row's status lists the reader's problems with their lines, the checks'
// messages, a file name that does not match the identifier and identifiers that other files
// share as numbers, or why the file was not read. Cells longer than `cellLimit` characters
// (0: no limit) are cut, and the status says so. Cells hold well-formed UTF-8 and no control
// characters but tab, line feed and carriage return: a workbook cannot hold the others, and a
// NUL stops many CSV readers.
Table BuildTable(std::span<const CollectedFile> files, std::size_t cellLimit = 0);

} // namespace passport::collect
