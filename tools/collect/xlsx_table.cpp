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
    static_assert(kMaxWidth <= kMeasuredLength + 2, "a wider column needs longer lines measured");
    std::vector<double> widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const std::size_t width =
            std::max(std::min(LongestLine(columns[c].title), kHeaderWidth), longest[c]);
        widths.push_back(std::clamp(static_cast<double>(width) + 2, kMinWidth, kMaxWidth));
    }
    return widths;
}

std::optional<std::string> XlsxSizeFailure(std::size_t columns, std::size_t rows)
{
    if (rows >= sheet::kXlsxMaxRows)
        return "файлов больше, чем строк в листе Excel (" +
               std::to_string(sheet::kXlsxMaxRows - 1) + ")";
    if (columns > sheet::kXlsxMaxColumns)
        return std::string("столбцов больше, чем в листе Excel");
    return std::nullopt;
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
