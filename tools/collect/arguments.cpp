#include "tools/collect/arguments.h"

#include "about/about.h"

#include <algorithm>
#include <cctype>

namespace passport::collect {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - std::ptrdiff_t(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

std::variant<Arguments, std::string> ParseArguments(std::span<const char* const> args)
{
    Arguments result;
    bool haveOutput = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            result.inputs.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            result.help = true;
        } else if (arg == "--version") {
            result.version = true;
        } else if (arg == "-o" || arg == "--output" || arg.starts_with("-o") ||
                   arg.starts_with("--output=")) {
            std::string_view value;
            if (arg == "-o" || arg == "--output") {
                if (i + 1 == args.size())
                    return std::string("после ") + std::string(arg) + " нужно имя файла таблицы";
                value = args[++i];
            } else {
                value =
                    arg.substr(arg.starts_with("--") ? std::string_view("--output=").size() : 2);
            }
            if (haveOutput)
                return std::string("файл таблицы указан дважды");
            if (value.empty())
                return std::string("пустое имя файла таблицы");
            haveOutput = true;
            result.output = value;
        } else {
            return "неизвестный ключ " + std::string(arg);
        }
    }
    if (result.help || result.version)
        return result;
    if (haveOutput) {
        if (EndsWithNoCase(result.output, ".xlsx"))
            result.format = TableFormat::Xlsx;
        else if (EndsWithNoCase(result.output, ".csv"))
            result.format = TableFormat::Csv;
        else
            return "файл таблицы должен кончаться на .xlsx или .csv: " + result.output;
    }
    if (result.inputs.empty())
        return std::string("не указано ни одного файла или папки с паспортами");
    return result;
}

std::string UsageText()
{
    return "Использование: passport-collect [-o ТАБЛИЦА.xlsx|ТАБЛИЦА.csv] ФАЙЛ_ИЛИ_ПАПКА...\n"
           "Собирает файлы паспортов работ в одну таблицу: строка на файл, его состояние\n"
           "(OK или все найденные ошибки) и 55 полей паспорта.\n"
           "Папка означает все её файлы *.txt. Без -o таблица выводится в формате CSV.\n"
           "\n"
           "  -o ФАЙЛ     записать таблицу в ФАЙЛ: .xlsx (Excel) или .csv\n"
           "  -h, --help  показать эту справку\n"
           "  --version   показать версию программы\n"
           "\n"
           "Код выхода: 0 — все файлы в порядке, 1 — в каком-то файле есть ошибки\n"
           "(таблица всё равно записана), 2 — неверный вызов или таблицу не удалось записать.\n";
}

std::string VersionText()
{
    return "passport-collect " + std::string(about::kVersion) + "\n";
}

} // namespace passport::collect
