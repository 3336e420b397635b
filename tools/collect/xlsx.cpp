#include "tools/collect/xlsx.h"

#include "tools/collect/system_error.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <xlsxwriter.h>

namespace passport::collect {

namespace {

constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr std::size_t kHeaderWidth = 24; // longer titles wrap

std::size_t CharacterCount(std::string_view utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::size_t LongestLine(std::string_view text)
{
    std::size_t longest = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        longest = std::max(longest, CharacterCount(text.substr(pos, end - pos)));
        pos = end + 1;
    }
    return longest;
}

double ColumnWidth(const Table& table, std::size_t column)
{
    std::size_t width = std::min(LongestLine(table.columns[column].title), kHeaderWidth);
    for (const std::vector<std::string>& row : table.rows)
        width = std::max(width, LongestLine(row[column]));
    return std::clamp(static_cast<double>(width) + 2, kMinWidth, kMaxWidth);
}

// XML, and so a workbook, cannot hold most control characters, and the library takes C strings:
// such bytes, a NUL among them, become U+FFFD.
const std::string& XmlSafe(const std::string& text, std::string& storage)
{
    const auto bad = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    };
    if (std::none_of(text.begin(), text.end(), bad))
        return text;
    storage.clear();
    for (const char c : text) {
        if (bad(c))
            storage += "\xEF\xBF\xBD";
        else
            storage += c;
    }
    return storage;
}

std::string FailureText(lxw_error error)
{
    if ((error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE) &&
        errno != 0)
        return SystemErrorText(errno);
    return lxw_strerror(error);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

} // namespace

std::optional<std::string> WriteXlsx(const Table& table, const std::filesystem::path& path)
{
    if (table.rows.size() >= LXW_ROW_MAX)
        return "файлов больше, чем строк в листе Excel (" + std::to_string(LXW_ROW_MAX - 1) + ")";
    if (table.columns.size() > LXW_COL_MAX)
        return std::string("столбцов больше, чем в листе Excel");

    // Rows go to disk as they are written, so that thousands of passports take little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(path.c_str(), &options));
    if (!workbook)
        return std::string("не удалось начать книгу Excel");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), "Паспорта");

    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* wrapped = workbook_add_format(workbook.get());
    format_set_text_wrap(wrapped);
    format_set_align(wrapped, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* plain = workbook_add_format(workbook.get());
    format_set_align(plain, LXW_ALIGN_VERTICAL_TOP);

    const auto lastColumn = static_cast<lxw_col_t>(table.columns.size() - 1);
    for (lxw_col_t c = 0; c <= lastColumn; ++c) {
        const Column& column = table.columns[c];
        worksheet_set_column(sheet, c, c, ColumnWidth(table, c),
                             column.multiline ? wrapped : plain);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.rows.size()), lastColumn);

    std::string storage;
    const auto write = [&](lxw_row_t r, lxw_col_t c, const std::string& text,
                           lxw_format* format) -> std::optional<std::string> {
        if (text.empty())
            return std::nullopt;
        const lxw_error error =
            worksheet_write_string(sheet, r, c, XmlSafe(text, storage).c_str(), format);
        if (error != LXW_NO_ERROR)
            return std::string("не удалось записать ячейку: ") + lxw_strerror(error);
        return std::nullopt;
    };
    for (lxw_col_t c = 0; c <= lastColumn; ++c) {
        if (auto failure = write(0, c, table.columns[c].title, header))
            return failure;
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        for (lxw_col_t c = 0; c <= lastColumn; ++c) {
            if (auto failure = write(static_cast<lxw_row_t>(r + 1), c, row[c],
                                     table.columns[c].multiline ? wrapped : plain))
                return failure;
        }
    }

    errno = 0;
    const lxw_error error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR)
        return FailureText(error);
    return std::nullopt;
}

} // namespace passport::collect
