/*
 * Turns the command line of passport-collect into an Arguments, or into a Russian message about
 * the first mistake found, and holds the help and version texts. ParseArguments goes through the
 * arguments once, from left to right, and MatchOption moves its index on when an option's value is
 * an argument of its own. Checks that need the whole line, such as the table's format or a lack of
 * inputs, wait until that pass is over. Nothing is printed or opened here: the caller acts on
 * whichever of the two results it gets.
 */
#include "tools/collect/arguments.h"

#include "about/about.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>

namespace passport::collect {

namespace {

// The sizes are compared first, as a suffix longer than the text would put the start of the
// comparison before the text. TABLE.CSV ends with .csv by this test.
bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) {
                          // std::tolower is undefined for negative values other than EOF, and
                          // bytes of non-ASCII names are negative where char is signed; hence the
                          // casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The value of an option given as "--name VALUE" or "--name=VALUE", and of a one-letter option
// as "-o VALUE" or "-oVALUE" too; no value when `arg` is none of `names`. An option that ends
// the line has none: `missing` says so.
struct OptionValue {
    // A view into the argument itself: it must be copied to outlive the arguments.
    std::string_view text;
    // Kept apart from an empty value: -o at the end of the line is missing its value, while
    // --output= gives an empty one.
    bool missing = false;
};

// `i` moves only when the value is the next argument, so that the caller's loop then steps over
// it. For a value joined to the option it stays.
std::optional<OptionValue> MatchOption(std::string_view arg,
                                       std::initializer_list<std::string_view> names,
                                       std::span<const char* const> args, std::size_t& i)
{
    for (const std::string_view name : names) {
        if (arg == name) {
            if (i + 1 == args.size())
                return OptionValue{{}, true};
            // The next argument is taken whatever it looks like: after -o, even --help is a file
            // name.
            return OptionValue{args[++i]};
        }
        // A two-character name takes the rest of the argument as its value: -oa.csv gives a.csv,
        // and -o=a.csv gives =a.csv. A long name needs the equals sign, so --outputs does not
        // match --output.
        const bool letter = name.size() == 2;
        if (arg.starts_with(name) && (letter || arg.substr(name.size()).starts_with('=')))
            return OptionValue{arg.substr(name.size() + (letter ? 0 : 1))};
    }
    return std::nullopt;
}

} // namespace

std::variant<Arguments, std::string> ParseArguments(std::span<const char* const> args)
{
    Arguments result;
    // The defaults, an empty output and a comma, cannot tell whether an option was given, so these
    // flags do.
    bool haveOutput = false;
    bool haveDelimiter = false;
    bool optionsEnded = false;
    std::optional<std::string_view> extra; // the first argument that does more than ask
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // After -- everything is an input, even a name that starts with a hyphen. An empty
        // argument is an input too, and testing for it first keeps front() off an empty view.
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            extra = extra.value_or(arg);
            result.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            // No return yet: the rest of the line is still read, so that --help a.txt is refused
            // rather than answered.
            result.help = true;
            continue;
        }
        if (arg == "--version") {
            result.version = true;
            continue;
        }
        // value_or keeps the first such argument, so the message below names the earliest one.
        extra = extra.value_or(arg);
        if (const auto value = MatchOption(arg, {"-o", "--output"}, args, i)) {
            if (value->missing)
                return "после " + std::string(arg) + " нужно имя файла таблицы";
            if (haveOutput)
                return std::string("файл таблицы указан дважды");
            // Refused because an empty output in Arguments means standard output, which is not
            // what someone who gave the option asked for.
            if (value->text.empty())
                return std::string("пустое имя файла таблицы");
            haveOutput = true;
            result.output = value->text;
        } else if (const auto delimiter = MatchOption(arg, {"--delimiter"}, args, i)) {
            if (haveDelimiter)
                return std::string("разделитель указан дважды");
            if (delimiter->missing || delimiter->text.empty())
                return std::string("после --delimiter нужен разделитель: «,» или «;»");
            // Past this test the value is exactly one character, so front() below takes all of it.
            if (delimiter->text != "," && delimiter->text != ";")
                return "разделитель полей CSV может быть только «,» или «;», а не «" +
                       std::string(delimiter->text) + "»";
            haveDelimiter = true;
            result.delimiter = delimiter->text.front();
        } else {
            // A lone hyphen ends here too: it starts like an option and matches none.
            return "неизвестный ключ " + std::string(arg);
        }
    }
    // An answer collects nothing: anything beside the option is a mistake, not something to drop.
    if ((result.help || result.version) && extra)
        return "лишний аргумент при ключе " + std::string(result.help ? "--help" : "--version") +
               ": " + std::string(*extra);
    // Returned before the checks below, as an answer needs no inputs.
    if (result.help || result.version)
        return result;
    if (haveOutput) {
        // The name's ending alone chooses the format: table.XLSX is a workbook, and table.xls is
        // refused. Without -o the format stays CSV.
        if (EndsWithNoCase(result.output, ".xlsx"))
            result.format = TableFormat::Xlsx;
        else if (EndsWithNoCase(result.output, ".csv"))
            result.format = TableFormat::Csv;
        else
            return "файл таблицы должен кончаться на .xlsx или .csv: " + result.output;
    }
    // Checked once the format is known, so the order of -o and --delimiter on the line makes no
    // difference.
    if (haveDelimiter && result.format == TableFormat::Xlsx)
        return std::string("разделитель полей задаётся только для таблицы CSV");
    if (result.inputs.empty())
        return std::string("не указано ни одного файла или папки с паспортами");
    return result;
}

namespace {

// Shared by the short and the full help, so that the two cannot differ.
constexpr std::string_view kSynopsis =
    "Использование: passport-collect [-o ТАБЛИЦА.xlsx|ТАБЛИЦА.csv] [--delimiter ';']\n"
    "                        ФАЙЛ_ИЛИ_ПАПКА...\n";

} // namespace

std::string ShortUsageText()
{
    return std::string(kSynopsis) + "Справка: passport-collect --help\n";
}

// The options, endings and default delimiter are written out by hand: a change to ParseArguments
// needs the same change here.
std::string UsageText()
{
    return std::string(kSynopsis) +
           "Собирает файлы паспортов работ в одну таблицу: строка на файл, его состояние\n"
           "(OK или найденные ошибки) и 55 полей паспорта. Без -o таблица выводится\n"
           "в формате CSV. В конце в стандартный поток ошибок выводится итог: сколько\n"
           "файлов прочитано, сколько в порядке и какие с ошибками; управляющие символы\n"
           "в именах файлов там показаны как \\x1b.\n"
           "\n"
           "Папка означает все файлы *.txt в ней и во всех её папках; в первом столбце\n"
           "стоит путь файла внутри папки. По символическим ссылкам программа не ходит,\n"
           "даже когда ссылка — сам аргумент, а каналы, устройства и прочее, что\n"
           "не обычный файл, не читает: такие записи получают строку, где сказано, что это.\n"
           "Если не найдено ни одного файла, таблица не записывается: старая остаётся.\n"
           "\n"
           "  -o, --output=ФАЙЛ   записать таблицу в ФАЙЛ: .xlsx (Excel) или .csv;\n"
           "                      старая таблица заменяется, только когда новая готова\n"
           "  --delimiter ';'     разделять поля CSV точкой с запятой, как ждут программы\n"
           "                      с русскими настройками; по умолчанию запятая\n"
           "  -h, --help          показать эту справку\n"
           "  --version           показать версию программы\n"
           "\n"
           "В CSV перед ячейкой, которая начинается с =, +, -, @, табуляции или возврата\n"
           "каретки, хотя бы и после пробелов, ставится апостроф ('), чтобы программа\n"
           "электронных таблиц не приняла её за формулу. В XLSX все ячейки — простой текст.\n"
           "\n"
           "Код выхода: 0 — все файлы в порядке, 1 — в каком-то файле есть ошибки\n"
           "(таблица всё равно записана), 2 — неверный вызов, не найдено ни одного файла\n"
           "или таблицу не удалось записать. Прерванная работа (Ctrl+C и другие сигналы)\n"
           "не оставляет ничего и кончается кодом 128 и номером сигнала, 130 для Ctrl+C.\n";
}

std::string VersionText()
{
    return "passport-collect " + std::string(about::kVersion) + "\n";
}

} // namespace passport::collect
