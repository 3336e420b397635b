/*
 * Builds one line of totals from a table's counts and, when some rows have problems, a second line
 * with the first few names.
 */
#include "tools/collect/summary.h"

namespace passport::collect {

std::vector<std::string> SummaryLines(const TableSummary& table, bool written)
{
    const std::size_t files = table.rows;
    std::vector<std::string> lines{
        (written ? "файлов в таблице: " : "файлов прочитано: ") + std::to_string(files) +
        ", в порядке: " + std::to_string(files - table.rowsWithProblems) +
        ", с ошибками: " + std::to_string(table.rowsWithProblems)};
    if (table.rowsWithProblems == 0)
        return lines;
    std::string names = "с ошибками: ";
    for (std::size_t i = 0; i < table.firstWithProblems.size(); ++i) {
        if (i > 0)
            names += ", ";
        names += table.firstWithProblems[i];
    }
    // The remainder is reckoned from kSummaryNames, not from the names listed above: 8 rows with
    // problems end in "и ещё 3".
    if (table.rowsWithProblems > kSummaryNames)
        names += " и ещё " + std::to_string(table.rowsWithProblems - kSummaryNames);
    lines.push_back(std::move(names));
    return lines;
}

} // namespace passport::collect
