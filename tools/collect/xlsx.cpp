#include "tools/collect/xlsx.h"

#include "passport/cp1251.h"
#include "passport/posix_file.h"
#include "tools/collect/inputs.h"
#include "tools/collect/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace passport::collect {

namespace {

constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
constexpr std::size_t kHeaderWidth = 24; // longer titles wrap
constexpr double kLineHeight = 15;       // points, a line of the default 11-point font
constexpr double kMaxRowHeight = 409;    // the most that a spreadsheet row may be
constexpr const char* kWorkbookName = "table.xlsx";

std::size_t LongestLine(std::string_view text)
{
    std::size_t longest = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        longest = std::max(longest, Utf8Length(text.substr(pos, end - pos)));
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

// The lines that `text` takes in a cell `width` characters wide.
std::size_t LineCount(std::string_view text, double width, bool wrapped)
{
    // A line as long as the column is wide fits, as ColumnWidth made it so. A longer one wraps
    // at blanks, which leaves each line shorter than the column: count a little more for it.
    const auto fits = static_cast<std::size_t>(std::max(1.0, width - 2));
    const auto perLine = static_cast<std::size_t>(std::max(1.0, std::floor((width - 2) * 0.85)));
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::size_t characters = Utf8Length(text.substr(pos, end - pos));
        lines += !wrapped || characters <= fits ? 1 : (characters + perLine - 1) / perLine;
        pos = end + 1;
    }
    return lines;
}

// What went wrong in the library: the system's error when there was one, else the library's
// own cause in words.
std::string LibraryFailure(lxw_error error, int systemError)
{
    if (error == LXW_ERROR_MEMORY_MALLOC_FAILED)
        return SystemErrorText(ENOMEM);
    if (systemError != 0)
        return SystemErrorText(systemError);
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "файл книги не удалось создать";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "временный файл книги не удалось записать или прочитать";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "части книги не удалось упаковать в один файл";
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return "текст длиннее, чем ячейка Excel может вместить";
    default:
        return "библиотека книг Excel отказала (её ошибка " +
               std::to_string(static_cast<int>(error)) + ")";
    }
}

// A folder of the system's temporary folder that only this user may enter, with a name that
// nobody can guess, removed with what is in it.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* base = std::getenv("TMPDIR");
        path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp");
        parent_ = path_;
        path_ += "/passport-collect-XXXXXX";
        if (::mkdtemp(path_.data()) == nullptr) {
            error_ = errno;
            path_.clear();
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder()
    {
        if (path_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    int error() const { return error_; }
    const std::string& path() const { return path_; }
    const std::string& parent() const { return parent_; }

private:
    std::string parent_;
    std::string path_;
    int error_ = 0;
};

int ReadBack(const std::string& path, std::string& bytes)
{
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0)
        return errno;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    return ReadUpTo(fd.get(), std::numeric_limits<std::size_t>::max(), bytes);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const { workbook_close(workbook); }
};

// The library tells its failures on standard error in English, before it returns them; the tool
// says them itself, in Russian. While the workbook is built nothing else of the tool runs.
class QuietStandardError {
public:
    QuietStandardError() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0))
    {
        const UniqueFd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (saved_ && null)
            ::dup2(null.get(), STDERR_FILENO);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
    ~QuietStandardError()
    {
        if (saved_)
            ::dup2(saved_.get(), STDERR_FILENO);
    }

private:
    UniqueFd saved_;
};

std::optional<std::string> WriteWorkbook(const Table& table, const PrivateFolder& folder,
                                         const std::string& path)
{
    // Rows go to disk as they are written, so that thousands of passports take little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::string tmpdir = folder.path();
    options.tmpdir = tmpdir.data();
    errno = 0;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
        workbook_new_opt(path.c_str(), &options));
    if (!workbook)
        return LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0);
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
    std::vector<double> widths;
    std::vector<std::string> titles;
    for (lxw_col_t c = 0; c <= lastColumn; ++c) {
        const Column& column = table.columns[c];
        widths.push_back(ColumnWidth(table, c));
        titles.push_back(column.title);
        worksheet_set_column(sheet, c, c, widths.back(), column.multiline ? wrapped : plain);
    }
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.rows.size()), lastColumn);

    std::vector<Column> headerKinds = table.columns;
    for (Column& kind : headerKinds)
        kind.multiline = true; // titles wrap

    // Cells are plain strings, whatever they begin with: nothing in them is ever a formula.
    const auto writeRow = [&](lxw_row_t r, const std::vector<std::string>& cells,
                              bool isHeader) -> std::optional<std::string> {
        const std::vector<Column>& kinds = isHeader ? headerKinds : table.columns;
        if (const double height = RowHeight(cells, kinds, widths); height > 0)
            worksheet_set_row(sheet, r, height, nullptr);
        for (lxw_col_t c = 0; c <= lastColumn; ++c) {
            if (cells[c].empty())
                continue;
            lxw_format* format = isHeader ? header : table.columns[c].multiline ? wrapped : plain;
            const lxw_error error = worksheet_write_string(sheet, r, c, cells[c].c_str(), format);
            if (error != LXW_NO_ERROR)
                return "не удалось записать ячейку: " + LibraryFailure(error, 0);
        }
        return std::nullopt;
    };
    if (auto failure = writeRow(0, titles, true))
        return failure;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (auto failure = writeRow(static_cast<lxw_row_t>(r + 1), table.rows[r], false))
            return failure;
    }

    errno = 0;
    const lxw_error error = workbook_close(workbook.release());
    if (error != LXW_NO_ERROR)
        return LibraryFailure(error, errno);
    return std::nullopt;
}

} // namespace

double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths)
{
    std::size_t lines = 1;
    for (std::size_t c = 0; c < cells.size(); ++c)
        lines = std::max(lines, LineCount(cells[c], widths[c], columns[c].multiline));
    return lines == 1 ? 0 : std::min(static_cast<double>(lines) * kLineHeight, kMaxRowHeight);
}

std::optional<std::string> FormatXlsx(const Table& table, std::string& bytes)
{
    if (table.rows.size() >= LXW_ROW_MAX)
        return "файлов больше, чем строк в листе Excel (" + std::to_string(LXW_ROW_MAX - 1) + ")";
    if (table.columns.size() > LXW_COL_MAX)
        return std::string("столбцов больше, чем в листе Excel");

    const PrivateFolder folder;
    if (folder.error() != 0) {
        return "не удалось создать временную папку в " + DisplayName(folder.parent()) + ": " +
               SystemErrorText(folder.error());
    }
    const std::string path = folder.path() + "/" + kWorkbookName;
    std::optional<std::string> failure;
    {
        const QuietStandardError quiet;
        failure = WriteWorkbook(table, folder, path);
    }
    if (failure)
        return "книгу Excel не удалось собрать во временной папке " + DisplayName(folder.parent()) +
               ": " + *failure;
    if (const int error = ReadBack(path, bytes); error != 0)
        return "книгу Excel не удалось прочитать из временной папки: " + SystemErrorText(error);
    return std::nullopt;
}

} // namespace passport::collect
