/*
 * Builds the whole table as one string: the byte-order mark, the column titles as a first row,
 * then the data rows, with titles and cells passing through the same quoting.
 */
#include "tools/collect/csv.h"

namespace passport::collect {

namespace {

void AppendField(std::string& out, std::string_view field, char delimiter)
{
    const bool formula =
        !field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos;
    // The closing NUL only ends the list for find_first_of; it is not searched for.
    const char specials[] = {delimiter, '"', '\r', '\n', '\0'};
    if (field.find_first_of(specials) == std::string_view::npos) {
        if (formula)
            out += '\'';
        out += field;
        return;
    }
    // The apostrophe goes inside the quotes, so it stays part of the field's value. With ';' as
    // delimiter, a;"b" becomes "a;""b""".
    out += '"';
    if (formula)
        out += '\'';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendRow(std::string& out, std::span<const std::string> fields, char delimiter)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        AppendField(out, fields[i], delimiter);
    }
    out += "\r\n";
}

} // namespace

std::string FormatCsv(const Table& table, char delimiter)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const Column& column : table.columns)
        header.push_back(column.title);
    AppendRow(out, header, delimiter);
    for (const std::vector<std::string>& row : table.rows)
        AppendRow(out, row, delimiter);
    return out;
}

} // namespace passport::collect
