/*
 * Settles what a workbook needs decided outside its writing: column widths from measured line
 * lengths, whether the table fits a sheet, the name of a CSV file to use instead, and the wording
 * of a failure. The functions share no state and need no order of calls.
 */
#include "tools/collect/xlsx_table.h"

#include "tools/collect/sheet/xlsx.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cerrno>

namespace passport::collect {

namespace {

constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr std::size_t kHeaderWidth = 24; // longer titles wrap

} // namespace

std::vector<double> ColumnWidths(const std::vector<Column>& columns,
                                 const std::vector<std::size_t>& longest)
{
    // Measured lengths stop at kMeasuredLength, so a line at that cap plus the padding of 2 must
    // reach kMaxWidth, or long text would get too narrow a column.
    static_assert(kMaxWidth <= kMeasuredLength + 2, "a wider column needs longer lines measured");
    std::vector<double> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // `longest` needs an entry for every column. A title of 40 characters over cells of 10
        // counts as 24 and gives 26; a title of 3 over cells of 2 gives 5, raised to 8.
        const std::size_t width =
            std::max(std::min(LongestLine(columns[c].title), kHeaderWidth), longest[c]);
        widths.push_back(std::clamp(static_cast<double>(width) + 2, kMinWidth, kMaxWidth));
    }
    return widths;
}

std::optional<std::string> XlsxSizeFailure(std::size_t columns, std::size_t rows,
                                           std::string_view csv)
{
    // The header takes one row of the sheet, so `rows` equal to the limit is already one too many.
    if (rows >= sheet::kXlsxMaxRows)
        return "файлов (" + std::to_string(rows) + ") больше, чем строк в листе Excel (" +
               std::to_string(sheet::kXlsxMaxRows - 1) + "): соберите их в таблицу CSV (-o " +
               std::string(csv) + "), в которой строк сколько угодно";
    if (columns > sheet::kXlsxMaxColumns)
        return std::string("столбцов больше, чем в листе Excel");
    return std::nullopt;
}

std::string CsvInPlaceOf(std::string_view xlsx)
{
    // The extension in any case, as a file system that ignores case takes it.
    constexpr std::string_view kExtension = ".xlsx";
    std::string_view stem = xlsx;
    // A name that is nothing but the extension keeps it: ".xlsx" becomes ".xlsx.csv", while
    // "a.XLSX" becomes "a.csv".
    if (stem.size() > kExtension.size()) {
        const std::string_view tail = stem.substr(stem.size() - kExtension.size());
        if (std::equal(tail.begin(), tail.end(), kExtension.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
            }))
            stem.remove_suffix(kExtension.size());
    }
    return std::string(stem) + ".csv";
}

std::string SheetErrorText(const sheet::Error& error)
{
    switch (error.kind()) {
    case sheet::Error::Kind::TooLarge:
        return "книга Excel вышла бы больше 4 ГиБ, а такой программа не пишет";
    case sheet::Error::Kind::CellTooLong:
        return "книгу Excel не удалось собрать: не удалось записать ячейку: текст длиннее, чем "
               "ячейка Excel может вместить";
    case sheet::Error::Kind::OutOfMemory:
        break;
    }
    return "книгу Excel не удалось сжать: " + SystemErrorText(ENOMEM);
}

} // namespace passport::collect
