#include "frontend/openpassport.h"

#include "frontend/formdata.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/read.h"

#include <algorithm>
#include <array>
#include <vector>

namespace frontend {

namespace {

using namespace passport;

// At most this many problems are listed; the rest are counted.
constexpr std::size_t kListedProblems = 15;

// The icon of a box that warns, as the system's message box has it.
constexpr unsigned kIconWarning = 48;

constexpr std::string_view kRefusedCaption = "Ошибка чтения электронного паспорта работы"_cp1251;
constexpr std::string_view kUnreadCaption = "Ошибка открытия электронного паспорта работы"_cp1251;
constexpr std::string_view kOpenedCaption =
    "Результат открытия электронного паспорта работы"_cp1251;
constexpr std::string_view kReplaceCaption = "Открытие электронного паспорта работы"_cp1251;

// The line of the file at which each entry begins, as the record was read from it: the writer
// gives every entry one line, and a memo one more for each of its breaks.
std::array<int, kEntries.size()> EntryLines(const TPassport& record)
{
    std::array<int, kEntries.size()> lines{};
    int line = 1;
    for (std::size_t e = 0; e < kEntries.size(); ++e) {
        lines[e] = line;
        ++line;
        if (kEntries[e].kind == FieldKind::Memo) {
            const std::string& value = record.*kEntries[e].text;
            for (std::size_t at = value.find("\r\n"); at != std::string::npos;
                 at = value.find("\r\n", at + 2))
                ++line;
        }
    }
    return lines;
}

std::size_t EntryIndex(const Entry& entry)
{
    return static_cast<std::size_t>(&entry - kEntries.data());
}

// Records that the reader takes in, but that the form cannot show as they are.
std::vector<ReadProblem> FormProblems(const TPassport& record)
{
    const std::array<int, kEntries.size()> lines = EntryLines(record);
    std::vector<ReadProblem> problems;
    for (const Entry* extra : ExtraChoices(record)) {
        const bool kind = extra->flag == &TPassport::rcol || extra->flag == &TPassport::rind;
        problems.push_back(
            {lines[EntryIndex(*extra)],
             std::string("после «"_cp1251) + std::string(extra->label) +
                 std::string(
                     kind ? "» тоже стоит TRUE, а работа бывает либо индивидуальной, "
                            "либо коллективной"_cp1251
                          : "» тоже стоит TRUE, а выбрать можно только один раздел"_cp1251)});
    }
    return problems;
}

// The text with its first letter a capital, Cyrillic letters included (Windows-1251).
std::string SentenceCase(std::string text)
{
    if (text.empty())
        return text;
    char32_t letter = cp1251::CodePointOf(static_cast<unsigned char>(text[0]));
    if (letter >= U'a' && letter <= U'z')
        letter -= 0x20;
    else if (letter >= U'\u0430' && letter <= U'\u044F')
        letter -= 0x20;
    else if (letter >= U'\u0450' && letter <= U'\u045F')
        letter -= 0x50;
    else if (letter == U'\u0491')
        letter = U'\u0490';
    if (const int byte = cp1251::ByteOf(letter); byte >= 0)
        text[0] = static_cast<char>(byte);
    return text;
}

std::string ProblemLine(const ReadProblem& problem)
{
    if (problem.line > 0)
        return std::string("Строка "_cp1251) + std::to_string(problem.line) + ": " +
               problem.message;
    // A problem of the whole file reads as a sentence of its own.
    return SentenceCase(problem.message);
}

// The problems omitted by the reader all lie after those it kept, so the first ones of those kept
// and the form's own are the first ones of all.
Notice Refusal(const std::string& fileName, std::vector<ReadProblem> problems, std::size_t omitted)
{
    std::stable_sort(problems.begin(), problems.end(),
                     [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
    std::string text = std::string("Файл "_cp1251) + fileName;
    text += " не открыт: в нём ошибки."_cp1251;
    const std::size_t listed = std::min(problems.size(), kListedProblems);
    for (std::size_t i = 0; i < listed; ++i)
        text += '\r' + ProblemLine(problems[i]);
    if (const std::size_t rest = problems.size() - listed + omitted; rest > 0)
        text += std::string("\rЕщё ошибок: "_cp1251) + std::to_string(rest);
    return {text, std::string(kRefusedCaption), kIconError};
}

// The label that names a memo on the form, "1.3. Краткое описание работы".
std::string MemoLabel(const Entry& memo)
{
    if (const Control* label = LabelOf(ControlOf(memo)))
        return Utf16ToCp1251(label->text);
    return std::string(memo.name);
}

// Says that the file was opened, and what the user should know of it: that it was converted
// from another encoding, and which memos may end elsewhere. The reader reports such a memo at the
// line where it took the next entry to begin.
Notice OpenedWithRemarks(const std::string& fileName, const ReadResult& read,
                         const std::vector<ReadProblem>& ambiguities)
{
    const std::array<int, kEntries.size()> lines = EntryLines(read.passport);
    std::string text = std::string("Электронный паспорт работы открыт из файла "_cp1251);
    text += fileName + ".";
    if (read.encoding != FileEncoding::Windows1251) {
        text += "\rФайл был сохранён другой программой в кодировке "_cp1251;
        text += read.encoding == FileEncoding::Utf8 ? "UTF-8" : "UTF-16";
        text += ", и его текст переведён в Windows-1251. При сохранении паспорт будет снова "
                "записан в Windows-1251."_cp1251;
    }
    for (const ReadProblem& problem : ambiguities) {
        const auto memo = std::find_if(kFields.begin(), kFields.end(), [&](const Entry& field) {
            return field.kind == FieldKind::Memo && lines[EntryIndex(field) + 1] == problem.line;
        });
        if (memo == kFields.end()) {
            text += '\r' + ProblemLine(problem);
            continue;
        }
        text += "\rПоле «"_cp1251;
        text += MemoLabel(*memo);
        text += "» можно прочесть по-разному: проверьте, где кончается его текст."_cp1251;
    }
    return {text, std::string(kOpenedCaption),
            ambiguities.empty() ? kIconInformation : kIconWarning};
}

} // namespace

std::optional<Notice> OpenPassportBytes(Controls& controls, std::string_view bytes,
                                        const std::string& fileName)
{
    // Only the problems that the box lists are kept; the rest are counted.
    const ReadResult read = ReadPassport(bytes, kListedProblems);

    // A file in another encoding that converted whole, and a memo that may end elsewhere, still
    // give the record that the file shows.
    std::vector<ReadProblem> problems = FormProblems(read.passport);
    std::vector<ReadProblem> ambiguities;
    for (const ReadProblem& problem : read.problems) {
        if (IsAmbiguity(problem))
            ambiguities.push_back(problem);
        else if (!IsConversion(problem))
            problems.push_back(problem);
    }
    if (!problems.empty() || read.omittedProblems > 0) {
        // Where the file is refused, its encoding is one of the things wrong with it.
        for (const ReadProblem& problem : read.problems) {
            if (IsConversion(problem))
                problems.push_back(problem);
        }
        return Refusal(fileName, std::move(problems), read.omittedProblems);
    }

    FillPassport(controls, read.passport);
    if (!ambiguities.empty() || read.encoding != FileEncoding::Windows1251)
        return OpenedWithRemarks(fileName, read, ambiguities);
    return std::nullopt;
}

Notice UnreadNotice(const OpenFileError& error, const std::string& fileName)
{
    return {OpenFailureText(error, fileName), std::string(kUnreadCaption), kIconError};
}

bool HoldsValues(const Controls& controls)
{
    return ReadForm(controls) != TPassport{};
}

std::string ReplaceQuestion(const std::string& fileName)
{
    return std::string("Заменить введённые данные данными из файла "_cp1251) + fileName + "?";
}

std::string ReplaceCaption()
{
    return std::string(kReplaceCaption);
}

} // namespace frontend
