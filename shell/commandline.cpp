#include "shell/commandline.h"

#include "about/about.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace shell {

namespace {

constexpr int kExitBadUsage = 2;

// Prints an answer; a failed write (to a full disk, say) is reported, not passed over.
int Answer(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        return 0;
    std::fprintf(stderr, "passport: не удалось записать в стандартный вывод: %s\n",
                 std::strerror(errno));
    return 1;
}

} // namespace

std::variant<CommandLine, std::string> ParseCommandLine(std::span<const char* const> args)
{
    CommandLine result;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const char* const raw : args) {
        const std::string_view arg = raw;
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
           "2 — неверный вызов. Подробнее: man passport\n";
}

std::string VersionText()
{
    return "passport " + std::string(about::kVersion) + "\n";
}

std::variant<int, CommandLine> AnswerCommandLine(int argc, const char* const* argv)
{
    const auto count = static_cast<std::size_t>(argc > 1 ? argc - 1 : 0);
    const auto parsed = ParseCommandLine(std::span<const char* const>(argv + 1, count));
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "passport: %s\n%sСправка: passport --help\n", error->c_str(),
                     UsageText().c_str());
        return kExitBadUsage;
    }
    const CommandLine& commandLine = std::get<CommandLine>(parsed);
    switch (commandLine.request) {
    case CommandLine::Request::Help:
        return Answer(HelpText());
    case CommandLine::Request::Version:
        return Answer(VersionText());
    case CommandLine::Request::Run:
        break;
    }
    return commandLine;
}

} // namespace shell
