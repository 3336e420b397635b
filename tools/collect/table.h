// The collected table: one row per passport file, its status and its 55 fields, in UTF-8. A row
// is made in two readings of its file: the first leaves the few facts that rows of other files
// need (the identifier, for the files that share it) and that come before any row (the status
// and the lengths that a workbook's columns are sized by); the second makes the row itself.
#pragma once

#include "passport/read.h"
#include "tools/collect/sheet/column.h"
#include "tools/collect/sheet/xlsx.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace passport::collect {

struct CollectedFile {
    std::string name;     // as the table shows it, UTF-8
    std::string fileName; // the last part of the path, bytes as the file system holds them
    ReadResult read;
    std::string refusal;         // set when the file was not read: why, UTF-8; `read` is empty then
    std::size_t fingerprint = 0; // of what was read, to tell whether a later reading found the same
    std::size_t size = 0;        // of the bytes read
};

using sheet::Column;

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
inline constexpr std::size_t kXlsxCellLimit = sheet::kXlsxCellLimit;

// Lines are measured up to this many characters: no column is made wider.
inline constexpr std::size_t kMeasuredLength = 64;

// The status of the row of a file that changed between its two readings, after its other
// problems.
inline constexpr std::string_view kChangedWhileCollected =
    "файл изменился, пока собиралась таблица: строка показывает его новое содержимое; соберите "
    "таблицу заново";

// The status of a file that is larger in its second reading than the first allows for: its row
// is not made again, so that what a batch of rows holds stays what the first reading planned.
inline constexpr std::string_view kGrewWhileCollected =
    "файл вырос, пока собиралась таблица, и снова не прочитан; соберите таблицу заново";

// Cells longer than `cellLimit` characters (0: no limit) are cut, and the status says so.
// `measure` asks the first reading for the longest line of every column.
struct RowOptions {
    std::size_t cellLimit = 0;
    bool measure = false;
};

// What a status will list, without the lines themselves.
struct StatusLength {
    std::size_t count = 0;
    std::size_t listed = 0;
    std::size_t longest = 0; // of the listed lines, in characters, at most kMeasuredLength
};

// What the first reading of a file leaves for the rows.
struct FileFacts {
    std::size_t fingerprint = 0;
    std::size_t size = 0;                   // of the bytes read
    std::optional<std::int32_t> identifier; // as a number, when the file has one
    bool problems = false;             // its own: not counting an identifier that other files share
    std::uint64_t replacedColumns = 0; // bit c: the cell of column c has characters replaced
    // With RowOptions::measure only:
    std::size_t identifierLength = 0; // of its cell, in characters
    std::uint64_t cutColumns = 0;     // bit c: the cell of column c is cut
    StatusLength status;              // of its own problems and before any cut
};

// "Файл", "Состояние", then the labels of the file.
const std::vector<Column>& TableColumns();

// The characters of the longest line of `utf8`.
std::size_t LongestLine(std::string_view utf8);

// The first reading. With `options.measure`, the longest line of every cell of the file's row
// but its status, at most kMeasuredLength, raises the entry of `longest` for its column.
FileFacts ExamineFile(const CollectedFile& file, const RowOptions& options,
                      std::vector<std::size_t>& longest);

// The table's name of a file by its place in the table.
using NameOf = std::function<const std::string&(std::size_t index)>;

// The files whose identifiers are the same number, found in the first readings; files of one
// number share one list, so this takes linear space.
class SharedIdentifiers {
public:
    explicit SharedIdentifiers(std::span<const FileFacts> facts);
    // The files of the same number as file `index`, itself among them; null when it is alone.
    const std::vector<std::size_t>* group(std::size_t index) const { return shared_[index]; }

private:
    std::map<std::int32_t, std::vector<std::size_t>> byValue_;
    std::vector<const std::vector<std::size_t>*> shared_;
};

// The longest line, at most kMeasuredLength, that the status of file `index` will have, from the
// facts that its first reading measured.
std::size_t StatusLongestLine(std::size_t index, const FileFacts& facts,
                              const SharedIdentifiers& shared, const NameOf& nameOf,
                              const RowOptions& options);

// The row of file `index` from its second reading `file`. Its status lists the reader's problems
// with their lines, the checks' messages, a file name that does not match the identifier and
// identifiers that other files share as numbers, or why the file was not read. A file that reads
// otherwise than the first time gets the cells and problems of this reading and
// kChangedWhileCollected. Cells hold well-formed UTF-8 and no control characters but tab, line
// feed and carriage return: a workbook cannot hold the others, a NUL stops many CSV readers, and
// the rest act on a terminal that shows the table. The status says of each field whose
// characters were replaced so. `problems` tells whether the status lists any.
std::vector<std::string> MakeRow(std::size_t index, const CollectedFile& file,
                                 const FileFacts& first, const SharedIdentifiers& shared,
                                 const NameOf& nameOf, const RowOptions& options, bool& problems);

} // namespace passport::collect
