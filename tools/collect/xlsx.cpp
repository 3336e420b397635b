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

std::string BuildFailure(const PrivateFolder& folder, const std::string& failure)
{
    return "книгу Excel не удалось собрать во временной папке " + DisplayName(folder.parent()) +
           ": " + failure;
}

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

double RowHeight(const std::vector<std::string>& cells, const std::vector<Column>& columns,
                 const std::vector<double>& widths)
{
    std::size_t lines = 1;
    for (std::size_t c = 0; c < cells.size(); ++c)
        lines = std::max(lines, LineCount(cells[c], widths[c], columns[c].multiline));
    return lines == 1 ? 0 : std::min(static_cast<double>(lines) * kLineHeight, kMaxRowHeight);
}

struct XlsxBook::State {
    PrivateFolder folder;
    std::string path;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook;
    lxw_worksheet* sheet = nullptr;
    lxw_format* wrapped = nullptr;
    lxw_format* plain = nullptr;
    std::vector<Column> columns;
    lxw_row_t next = 0;
    bool failed = false;

    // Cells are plain strings, whatever they begin with: nothing in them is ever a formula.
    std::optional<std::string> write(const std::vector<std::string>& cells, double height,
                                     lxw_format* header)
    {
        if (failed)
            return std::string("книга уже не принимает строк");
        const lxw_row_t r = next++;
        if (height > 0)
            worksheet_set_row(sheet, r, height, nullptr);
        for (lxw_col_t c = 0; c < columns.size(); ++c) {
            if (cells[c].empty())
                continue;
            lxw_format* format = header != nullptr      ? header
                                 : columns[c].multiline ? wrapped
                                                        : plain;
            const lxw_error error = worksheet_write_string(sheet, r, c, cells[c].c_str(), format);
            if (error != LXW_NO_ERROR) {
                failed = true;
                return BuildFailure(folder,
                                    "не удалось записать ячейку: " + LibraryFailure(error, 0));
            }
        }
        return std::nullopt;
    }
};

XlsxBook::XlsxBook() : state_(std::make_unique<State>()) {}

XlsxBook::~XlsxBook() = default;

std::optional<std::string> XlsxBook::begin(const std::vector<Column>& columns,
                                           const std::vector<double>& widths, std::size_t rows)
{
    State& s = *state_;
    s.failed = true; // until the header stands
    if (rows >= LXW_ROW_MAX)
        return "файлов больше, чем строк в листе Excel (" + std::to_string(LXW_ROW_MAX - 1) + ")";
    if (columns.size() > LXW_COL_MAX)
        return std::string("столбцов больше, чем в листе Excel");
    if (s.folder.error() != 0) {
        return "не удалось создать временную папку в " + DisplayName(s.folder.parent()) + ": " +
               SystemErrorText(s.folder.error());
    }
    s.path = s.folder.path() + "/" + kWorkbookName;
    s.columns = columns;

    const QuietStandardError quiet;
    // Rows go to disk as they are written, so that thousands of passports take little memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    std::string tmpdir = s.folder.path();
    options.tmpdir = tmpdir.data();
    errno = 0;
    s.workbook.reset(workbook_new_opt(s.path.c_str(), &options));
    if (!s.workbook)
        return BuildFailure(s.folder, LibraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    s.sheet = workbook_add_worksheet(s.workbook.get(), "Паспорта");

    lxw_format* header = workbook_add_format(s.workbook.get());
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    s.wrapped = workbook_add_format(s.workbook.get());
    format_set_text_wrap(s.wrapped);
    format_set_align(s.wrapped, LXW_ALIGN_VERTICAL_TOP);
    s.plain = workbook_add_format(s.workbook.get());
    format_set_align(s.plain, LXW_ALIGN_VERTICAL_TOP);

    const auto lastColumn = static_cast<lxw_col_t>(columns.size() - 1);
    std::vector<std::string> titles;
    for (lxw_col_t c = 0; c <= lastColumn; ++c) {
        titles.push_back(columns[c].title);
        worksheet_set_column(s.sheet, c, c, widths[c], columns[c].multiline ? s.wrapped : s.plain);
    }
    worksheet_freeze_panes(s.sheet, 1, 0);
    worksheet_autofilter(s.sheet, 0, 0, static_cast<lxw_row_t>(rows), lastColumn);

    std::vector<Column> headerKinds = columns;
    for (Column& kind : headerKinds)
        kind.multiline = true; // titles wrap
    s.failed = false;
    return s.write(titles, RowHeight(titles, headerKinds, widths), header);
}

std::optional<std::string> XlsxBook::add(const std::vector<std::string>& cells, double height)
{
    return state_->write(cells, height, nullptr);
}

std::optional<std::string> XlsxBook::finish()
{
    State& s = *state_;
    if (s.failed || !s.workbook)
        return std::string("книга не собрана");
    s.failed = true;
    const QuietStandardError quiet;
    errno = 0;
    const lxw_error error = workbook_close(s.workbook.release());
    if (error != LXW_NO_ERROR)
        return BuildFailure(s.folder, LibraryFailure(error, errno));
    return std::nullopt;
}

const std::string& XlsxBook::path() const
{
    return state_->path;
}

} // namespace passport::collect
