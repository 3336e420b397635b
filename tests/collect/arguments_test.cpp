/*
 * Feeds argument lists, without the program's name, to ParseArguments and checks both sides of the
 * variant that it returns: an Arguments for a usable command line, otherwise a std::string with
 * the message for the user. Most checks walk a table in which the arguments stand beside the
 * expected result. The messages are compared whole, so a change of wording in the parser must be
 * made here too.
 */
#include "tools/collect/arguments.h"

#include <gtest/gtest.h>

namespace passport::collect {
namespace {

struct Case {
    std::vector<const char*> args;
    std::vector<std::string> inputs;
    std::string output;
    TableFormat format = TableFormat::Csv;
};

TEST(ParseArguments, AcceptsFilesFoldersAndAnOutput)
{
    // The format follows the ending of the output's name in either case, so t.Xlsx gives Xlsx
    // while the name keeps its spelling; with no output it is Csv. After -- even -o is an input.
    const Case cases[] = {
        {{"a.txt", "dir"}, {"a.txt", "dir"}, "", TableFormat::Csv},
        {{"-o", "t.xlsx", "dir"}, {"dir"}, "t.xlsx", TableFormat::Xlsx},
        {{"dir", "-o", "t.CSV"}, {"dir"}, "t.CSV", TableFormat::Csv},
        {{"-ot.xlsx", "dir"}, {"dir"}, "t.xlsx", TableFormat::Xlsx},
        {{"--output=t.Xlsx", "dir"}, {"dir"}, "t.Xlsx", TableFormat::Xlsx},
        {{"--output", "t.csv", "dir"}, {"dir"}, "t.csv", TableFormat::Csv},
        {{"--", "-o", "dir"}, {"-o", "dir"}, "", TableFormat::Csv},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseArguments(c.args);
        const Arguments* arguments = std::get_if<Arguments>(&parsed);
        // The message is fetched only when the check fails, and then the variant does hold a
        // string.
        ASSERT_NE(arguments, nullptr) << std::get<std::string>(parsed);
        EXPECT_EQ(arguments->inputs, c.inputs);
        EXPECT_EQ(arguments->output, c.output);
        EXPECT_EQ(arguments->format, c.format);
        EXPECT_FALSE(arguments->help);
    }
}

TEST(ParseArguments, RefusesBadUsageInPlainWords)
{
    // A long key must match whole, so --outputs is unknown rather than --output with a tail. Both
    // spellings of a key count together: --delimiter=; followed by --delimiter ; is a repeat.
    const std::pair<std::vector<const char*>, std::string> cases[] = {
        {{}, "не указано ни одного файла или папки с паспортами"},
        {{"-o", "t.csv"}, "не указано ни одного файла или папки с паспортами"},
        {{"dir", "-o"}, "после -o нужно имя файла таблицы"},
        {{"dir", "--output"}, "после --output нужно имя файла таблицы"},
        {{"dir", "--delimiter"}, "после --delimiter нужен разделитель: «,» или «;»"},
        {{"--delimiter=;", "--delimiter", ";", "dir"}, "разделитель указан дважды"},
        {{"--outputs=t.csv", "dir"}, "неизвестный ключ --outputs=t.csv"},
        {{"-o", "t.ods", "dir"}, "файл таблицы должен кончаться на .xlsx или .csv: t.ods"},
        {{"-o", "a.csv", "-o", "b.csv", "dir"}, "файл таблицы указан дважды"},
        {{"--output=", "dir"}, "пустое имя файла таблицы"},
        {{"-x", "dir"}, "неизвестный ключ -x"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = ParseArguments(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << message;
        EXPECT_EQ(std::get<std::string>(parsed), message);
    }
}

TEST(ParseArguments, HelpNeedsNothingElseAndTakesNothingElse)
{
    const std::vector<const char*> args{"--help"};
    const auto parsed = ParseArguments(args);
    ASSERT_TRUE(std::holds_alternative<Arguments>(parsed));
    EXPECT_TRUE(std::get<Arguments>(parsed).help);

    // The first of --help and --version gives the message its key, with -h reported as --help. The
    // second of them is not the extra argument: in the last row that is -o.
    const std::pair<std::vector<const char*>, std::string> extras[] = {
        {{"--help", "extra"}, "лишний аргумент при ключе --help: extra"},
        {{"dir", "-h"}, "лишний аргумент при ключе --help: dir"},
        {{"--version", "--delimiter=;"}, "лишний аргумент при ключе --version: --delimiter=;"},
        {{"--help", "--version", "-o", "t.csv"}, "лишний аргумент при ключе --help: -o"},
    };
    for (const auto& [extra, message] : extras) {
        const auto refused = ParseArguments(extra);
        ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << message;
        EXPECT_EQ(std::get<std::string>(refused), message);
    }
}

} // namespace
} // namespace passport::collect
