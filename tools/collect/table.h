// The collected table: one row per passport file, its status and its 55 fields, in UTF-8. A row
// is made of what a reading of its file finds, its draft: every cell but the status, and the
// file's own problems. The status comes when the drafts of all files are known, from the few
// facts that rows of other files need (the identifier, for the files that share it) and that
// come before any row (the lengths that a workbook's columns are sized by).
#pragma once

#include "passport/entries.h"
#include "passport/read.h"
#include "tools/collect/sheet/column.h"
#include "tools/collect/sheet/xlsx.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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

// "Файл", "Состояние", then a column for each entry of the file but its first line.
inline constexpr std::size_t kColumns = kEntries.size() + 1;
inline constexpr std::size_t kStatusColumn = 1;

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
// `measure` asks the first reading for the longest line of every column, and for what the rows
// of a workbook take. `keep` is the memory that the first reading may keep of the files' rows,
// so as not to read them again: the rest are read twice. `csvDelimiter`, for a table of CSV and
// never with `measure`, makes drafts whose cells after the identifier stand as a CSV row with that
// delimiter holds them (kFirstCsvColumn), so that a row's text is made of its file's bytes once.
struct RowOptions {
    std::size_t cellLimit = 0;
    bool measure = false;
    std::size_t keep = 0;
    char csvDelimiter = 0;
};

// What a status will list, without the lines themselves.
struct StatusLength {
    std::size_t count = 0;
    std::size_t listed = 0;
    std::size_t longest = 0; // of the listed lines, in characters, at most kMeasuredLength
    std::size_t bytes = 0;   // of the listed lines
};

// The lines of a status cell: the first kMaxListedProblems problems, in order, and a count of
// the rest. Once one problem has been left out, every later one is only counted as well. A status
// that only measures keeps the lengths of its lines instead of the lines; one that keeps them may
// measure them too.
class Status {
public:
    explicit Status(bool measure = false) { counts_.measure = measure; }
    static Status Measuring(StatusLength length = {});

    // What a status holds besides its lines, so that it can be kept apart from them and made
    // again from both.
    struct Counts {
        std::size_t count = 0;
        std::size_t listed = 0;
        std::size_t more = 0;
        std::size_t longest = 0;
        std::size_t bytes = 0;
        bool measure = false;
        bool keepLines = true;
    };
    const Counts& counts() const { return counts_; }
    std::string_view lines() const { return lines_; }
    // Becomes the status of `counts` and `lines`, in the buffer of its own lines.
    void assign(const Counts& counts, std::string_view lines);

    void add(std::string_view problem);
    void addUnlisted(std::size_t count);
    bool empty() const { return counts_.count == 0; }
    StatusLength length() const
    {
        return {counts_.count, counts_.listed, counts_.longest, counts_.bytes};
    }
    // "OK", or the lines and the count of the rest, appended to `out`.
    void appendText(std::string& out) const;
    std::size_t longestLine() const;
    // The bytes of its text.
    std::size_t textBytes() const;

private:
    std::string moreLine() const;

    std::string lines_; // one after the other, each after a line feed but the first
    Counts counts_;
};

// Cell `c` of cells kept one after the other in `text`, each ending where `ends` says.
inline std::string_view CellOf(std::string_view text, std::span<const std::uint32_t> ends,
                               std::size_t c)
{
    const std::size_t begin = c == 0 ? 0 : ends[c - 1];
    return text.substr(begin, ends[c] - begin);
}

// The cells of a row in one buffer, which a thread fills again for every file it reads, so that
// a row costs no allocation of its own; a copy takes one.
class RowCells {
public:
    void clear();
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t c) const { return CellOf(text_, ends_, c); }
    // The next cell is what is appended to text() until close().
    std::string& text() { return text_; }
    void close() { close(text_.size()); }
    // The same where the next cell's text, appended later, ends at `end`.
    void close(std::size_t end) { ends_[count_++] = static_cast<std::uint32_t>(end); }
    void add(std::string_view cell)
    {
        text_ += cell;
        close();
    }
    // All the cells' text one after the other, and where each cell ends in it.
    std::string_view all() const { return text_; }
    std::span<const std::uint32_t> ends() const { return {ends_.data(), count_}; }
    // What the buffer holds, whatever its text now.
    std::size_t capacity() const { return text_.capacity(); }
    // Gives the buffer's memory back.
    void release() { std::string().swap(text_); }

private:
    std::string text_;
    std::array<std::uint32_t, kColumns> ends_{};
    std::size_t count_ = 0;
};

// What one reading of a file makes of its row before the other files are known.
struct RowDraft {
    RowCells cells; // all of them, the status's empty; for CSV, the last as one (kFirstCsvColumn)
    Status own;     // the problems of the file itself, in the order of the status
    std::optional<std::int32_t> identifier; // as a number, when the file has one
    std::uint64_t cut = 0;                  // bit c: the cell of column c is cut
    std::uint64_t replaced = 0;             // bit c: the cell of column c has characters replaced
    std::size_t fingerprint = 0;
    std::size_t size = 0; // of the bytes read
    bool grew = false;    // the file was refused as grown since the first reading
    // What the row takes in a workbook, with an empty status, at most; with
    // RowOptions::measure only.
    std::uint64_t sheetBytes = 0;
    // The characters of the longest line of each cell but the status, at most kMeasuredLength;
    // with RowOptions::measure only.
    std::array<std::uint8_t, kColumns> longest{};
    static_assert(kMeasuredLength <= UINT8_MAX);
};

// What a row's status and cells are made of in the second pass: a draft as a reading made it, or
// as the first reading kept it, seen where it lies.
struct DraftView {
    std::string_view text;               // the cells one after the other
    std::span<const std::uint32_t> ends; // where each cell ends in it
    std::string_view ownLines;           // of the problems of the file itself
    Status::Counts own;
    std::optional<std::int32_t> identifier;
    std::uint64_t cut = 0;
    std::uint64_t replaced = 0;
    std::size_t fingerprint = 0;
    bool grew = false;

    std::string_view cell(std::size_t c) const { return CellOf(text, ends, c); }
};

DraftView ViewOf(const RowDraft& draft);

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
    std::uint64_t sheetBytes = 0;     // of its row without the status, at most
};

// "Файл", "Состояние", then the labels of the file.
const std::vector<Column>& TableColumns();

// The characters of the longest line of well-formed UTF-8, as every cell is.
using sheet::LongestLine;

// The draft of row `index` from a reading of its file, into `draft`, whose buffers are reused.
// Cells hold well-formed UTF-8 and no control characters but tab, line feed and carriage return:
// a workbook cannot hold the others, a NUL stops many CSV readers, and the rest act on a terminal
// that shows the table; a field whose characters were replaced is marked so. Cells longer than
// the limit are cut. With `options.measure`, what the row takes in a workbook is reckoned too.
void MakeDraft(std::size_t index, const CollectedFile& file, const RowOptions& options,
               RowDraft& draft);

// The first reading's facts of a file from its draft. With `options.measure`, the longest line of
// every cell of the row but its status, at most kMeasuredLength, raises the entry of `longest`
// for its column.
FileFacts FactsOf(const RowDraft& draft, const RowOptions& options,
                  std::vector<std::size_t>& longest);

// The same without a draft, for a table whose cells are neither cut nor measured: no cells are
// made, and the facts are those that the draft's would be.
FileFacts ExamineFile(const CollectedFile& file);

// The table's name of a file by its place in the table.
using NameOf = std::function<const std::string&(std::size_t index)>;

// A status names this many of the other files of the same number at most, and then counts the
// rest.
inline constexpr std::size_t kMaxListedNames = 5;

// The files whose identifiers are the same number, found in the first readings; files of one
// number share one list, so this takes linear space. The names that the statuses list of each
// number are kept with it, so that a row reads them from one place, and not from the names of
// files all over the table, which no cache holds.
class SharedIdentifiers {
public:
    SharedIdentifiers(std::span<const FileFacts> facts, const NameOf& nameOf);
    // The files of the same number as file `index`, itself among them; null when it is alone.
    const std::vector<std::size_t>* group(std::size_t index) const
    {
        return shared_[index] == nullptr ? nullptr : &shared_[index]->files;
    }
    // Appends the names of the files of the same number as file `index` that its status lists,
    // itself left out, with ", " between them; it must have a group.
    void appendListedNames(std::size_t index, std::string& out) const;

private:
    struct Group {
        std::vector<std::size_t> files;
        // Those of the first files that a status may list, with ", " between them, and where
        // each ends in it.
        std::string names;
        std::array<std::uint32_t, kMaxListedNames + 1> ends{};
        std::size_t kept = 0;
    };
    // A hash table: the table is made on one thread between the readings, when the other
    // threads wait for it, and a tree of a hundred thousand files took ten milliseconds.
    std::unordered_map<std::int32_t, Group> byValue_;
    std::vector<const Group*> shared_;
};

// The longest line, at most kMeasuredLength, that the status of file `index` will have, from the
// facts that its first reading measured; and in `bytes`, the most that its text may take.
std::size_t StatusLongestLine(std::size_t index, const FileFacts& facts,
                              const SharedIdentifiers& shared, const RowOptions& options,
                              std::size_t& bytes);

// The status of row `index` from its draft, into `status`. It lists the file's own problems, the
// identifiers that other files share as numbers, and the cells that the table does not show as
// the file has them. A draft of a second reading that reads otherwise than the first (`first`)
// says that the file changed. Returns whether the status lists any problem.
// What making a status reuses from one row to the next.
struct StatusBuffers {
    Status status;
    std::string message;
};
bool MakeStatus(std::size_t index, const DraftView& draft, const FileFacts& first,
                const SharedIdentifiers& shared, const RowOptions& options, StatusBuffers& buffers,
                std::string& status);

// A draft made for CSV has the cells from this column on as its last cell, each after its
// delimiter and escaped as a CSV row holds it, so that it keeps no more ends than it needs; the
// name and the identifier are kept as they are, since the status is made of them, and are escaped
// with the status as the row is made.
inline constexpr std::size_t kFirstCsvColumn = kStatusColumn + 2;

// Appends the CSV row of a draft made for CSV with `delimiter`, with `status` in its place.
void AppendCsvDraftRow(const DraftView& draft, std::string_view status, char delimiter,
                       std::string& out);

// A row's cells as the writers take them, the status among them.
using RowView = std::span<const std::string_view>;

// The cells of `draft` with `status` in its place, into `views`.
void ViewRow(const DraftView& draft, std::string_view status,
             std::array<std::string_view, kColumns>& views);

} // namespace passport::collect
