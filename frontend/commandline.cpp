/*
 * Turns the arguments into either a CommandLine or a message, and supplies the texts that answer
 * the options. ParseCommandLine makes one pass that collects the file and the flags, then settles
 * the request and checks it against the file. The first argument it cannot accept ends the pass,
 * so an unknown option after --help yields the message rather than the help.
 */
#include "frontend/commandline.h"

#include "about/about.h"

#include <string_view>

namespace frontend {

std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> args)
{
    CommandLine result;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const char* const raw : args) {
        const std::string_view arg = raw;
        // A lone "-" starts with a dash and is refused as an unknown option, while an empty
        // argument counts as a file. After "--", even "--help" is a file name.
        if (optionsEnded || !arg.starts_with('-')) {
            if (result.file)
                return "можно открыть только один файл паспорта";
            result.file.emplace(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else {
            return "неизвестный ключ " + std::string(arg);
        }
    }
    // Help wins when both options are given, in whichever order they came.
    if (help)
        result.request = CommandLine::Request::Help;
    else if (version)
        result.request = CommandLine::Request::Version;
    // An answer opens no file: a file beside the option is a mistake, not something to drop.
    if (result.request != CommandLine::Request::Run && result.file)
        return "лишний аргумент при ключе " + std::string(help ? "--help" : "--version") + ": " +
               *result.file;
    return result;
}

std::string UsageText()
{
    return "Использование: passport [ФАЙЛ]\n"
           "       passport -h | --help | --version\n";
}

std::string HelpText()
{
    return UsageText() +
           "Открывает окно, в котором заполняется электронный паспорт работы ученика\n"
           "для фестиваля. Кнопка записи проверяет поля и записывает паспорт в текущую\n"
           "папку, в файл с именем по идентификатору работы, например 550000.txt.\n"
           "С ФАЙЛОМ окно открывается с паспортом из этого файла, чтобы исправить его\n"
           "и записать снова.\n"
           "\n"
           "  -h, --help  показать эту справку\n"
           "  --version   показать версию программы\n"
           "\n"
           "Код выхода: 0 — окно закрыто, 1 — программа не смогла запуститься,\n"
#ifdef _WIN32
           "2 — неверный вызов.\n";
#else
           "2 — неверный вызов. Подробнее: man passport\n";
#endif
}

std::string VersionText()
{
    return "passport " + std::string(about::kVersion) + "\n";
}

} // namespace frontend
