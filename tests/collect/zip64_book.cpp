// Writes a small workbook in the form of one past 4 GiB, for the test that real readers open it:
// its archive's limit, LIMIT in place of 4 GiB, is set so low that the sheet's size passes it, and
// with a lower one the offsets after it and the directory's end too, all standing in ZIP64 fields.
// Its rows are r<row>c<column> in the first columns, and some Cyrillic.
#include "tools/collect/sheet/xlsx.h"
#include "tools/collect/table.h"
#include "tools/collect/xlsx_table.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    using namespace passport::collect;
    if (argc != 3) {
        std::cerr << "usage: collect_zip64_book BOOK.xlsx LIMIT\n";
        return 2;
    }
    const std::uint64_t limit = std::stoull(argv[2]);
    constexpr std::size_t kRows = 300;
    constexpr std::size_t kFilled = 5;
    const std::vector<Column>& columns = TableColumns();
    std::vector<std::vector<std::string>> rows;
    std::uint64_t rowBytes = 0;
    for (std::size_t r = 0; r < kRows; ++r) {
        std::vector<std::string> row(columns.size());
        for (std::size_t c = 0; c < kFilled; ++c)
            row[c] = "r" + std::to_string(r) + "c" + std::to_string(c);
        row[kFilled] = "Ёлка №" + std::to_string(r);
        const std::vector<std::string_view> cells(row.begin(), row.end());
        rowBytes += sheet::XlsxRowBytes(r + 1, cells, columns);
        rows.push_back(std::move(row));
    }
    std::ofstream out(argv[1], std::ios::binary);
    const sheet::ByteSink sink = [&](std::string_view bytes) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const std::vector<double> widths(columns.size(), 12);
    sheet::XlsxBook book(sink, kSheetName, 2, 1766400000, 4096, limit);
    book.begin(columns, widths, rows.size(), rowBytes);
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r)
        sheet::AppendXlsxRow(text, r + 1, rows[r], columns, 0);
    book.add(text);
    book.finish();
    out.close();
    return out ? 0 : 1;
}
