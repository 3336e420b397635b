// The command line of passport-collect.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace passport::collect {

enum class TableFormat { Csv, Xlsx };

struct Arguments {
    std::vector<std::string> inputs; // files and folders, as given
    std::string output;              // empty: CSV on standard output
    TableFormat format = TableFormat::Csv;
    char delimiter = ','; // of CSV fields: ',' or ';'
    bool help = false;
    bool version = false;
};

// Reads the arguments after the program's name. Bad usage gives a plain message instead.
std::variant<Arguments, std::string> ParseArguments(std::span<const char* const> args);

// The whole help, which --help prints.
std::string UsageText();

// The synopsis and where to find the rest: what bad usage prints after its message.
std::string ShortUsageText();

// "passport-collect <version>" and a line feed.
std::string VersionText();

} // namespace passport::collect
