// Names as the table and the terminal show them.
#include "tools/collect/folders.h"
#include "tools/collect/names.h"

#include <gtest/gtest.h>

namespace passport::collect {
namespace {

TEST(Names, ATerminalGetsNoByteThatActsOnIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Школа 5/550000.txt", "Школа 5/550000.txt"},
        {"\x1b[2K\x1b[1A.txt", "\\x1b[2K\\x1b[1A.txt"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"\x7f\x01", "\\x7f\\x01"},
        {"\xff\xfe.txt", "\\xff\\xfe.txt"}, // no UTF-8
        {"\xc2\x9b"
         "31m",
         "\\u009b31m"}, // the single-character CSI
        {"\xe2\x80\xae"
         "txt.exe",
         "\\u202etxt.exe"},          // a right-to-left override
        {"\xe2\x80\xa8", "\\u2028"}, // a line separator
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(TerminalText(text), shown) << text;
}

TEST(Names, ANameNotInUtf8IsReadAsTheSystemsNamesAreNameByName)
{
    // A folder named on Linux holding a file from Windows: each name by itself.
    const std::string folder = "\xcf\xe0\xef\xea\xe0";
    EXPECT_EQ(DisplayName("Школа/" + folder + ".txt"), "Школа/" + ForeignName(folder + ".txt"));
    EXPECT_EQ(DisplayName(folder + "/Школа.txt"), ForeignName(folder) + "/Школа.txt");
    EXPECT_EQ(EscapedName("\xcf\xe0\xef\xea\xe0.txt"), "\\xcf\\xe0\\xef\\xea\\xe0.txt");
    EXPECT_EQ(EscapedName("Школа\xff.txt"), "Школа\\xff.txt");
}

} // namespace
} // namespace passport::collect
