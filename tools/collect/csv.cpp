#include "tools/collect/csv.h"

namespace passport::collect {

namespace {

void AppendField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendRow(std::string& out, std::span<const std::string> fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendField(out, fields[i]);
    }
    out += "\r\n";
}

} // namespace

std::string FormatCsv(const Table& table)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const Column& column : table.columns)
        header.push_back(column.title);
    AppendRow(out, header);
    for (const std::vector<std::string>& row : table.rows)
        AppendRow(out, row);
    return out;
}

} // namespace passport::collect
