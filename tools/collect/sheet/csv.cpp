#include "tools/collect/sheet/csv.h"

#include <algorithm>

namespace sheet {

namespace {

void AppendField(std::string& out, std::string_view field, char delimiter)
{
    const bool formula =
        !field.empty() && kFormulaStarts.find(field.front()) != std::string_view::npos;
    const bool quoted = std::any_of(field.begin(), field.end(), [delimiter](char c) {
        return c == delimiter || c == '"' || c == '\r' || c == '\n';
    });
    if (!quoted) {
        if (formula)
            out += '\'';
        out += field;
        return;
    }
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

} // namespace

void AppendCsvRow(std::string& out, std::span<const std::string> fields, char delimiter)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delimiter;
        AppendField(out, fields[i], delimiter);
    }
    out += "\r\n";
}

std::string CsvHeader(const std::vector<Column>& columns, char delimiter)
{
    std::string out = "\xEF\xBB\xBF";
    std::vector<std::string> header;
    for (const Column& column : columns)
        header.push_back(column.title);
    AppendCsvRow(out, header, delimiter);
    return out;
}

} // namespace sheet
