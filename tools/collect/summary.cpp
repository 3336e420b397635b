#include "tools/collect/summary.h"

namespace passport::collect {

std::vector<std::string> SummaryLines(const Table& table)
{
    const std::size_t files = table.rows.size();
    std::vector<std::string> lines{"файлов в таблице: " + std::to_string(files) + ", в порядке: " +
                                   std::to_string(files - table.rowsWithProblems) +
                                   ", с ошибками: " + std::to_string(table.rowsWithProblems)};
    if (table.rowsWithProblems == 0)
        return lines;
    std::string names = "с ошибками: ";
    std::size_t listed = 0;
    for (const std::vector<std::string>& row : table.rows) {
        if (row[1] == kStatusOk)
            continue;
        if (listed == kSummaryNames)
            break;
        if (listed++ > 0)
            names += ", ";
        names += row[0];
    }
    if (table.rowsWithProblems > kSummaryNames)
        names += " и ещё " + std::to_string(table.rowsWithProblems - kSummaryNames);
    lines.push_back(std::move(names));
    return lines;
}

} // namespace passport::collect
