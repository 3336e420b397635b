// The bytes of the passport file: the worked example, the size rule, memos and identifiers.
#include "case_name.h"
#include "golden.h"
#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/file.h"
#include "sample_passports.h"
#include "scratch.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace passport {
namespace {

std::size_t CountLines(std::string_view bytes)
{
    std::size_t lines = 0;
    // Restarting two bytes on steps over the pair just found. A lone CR or LF is not counted, and
    // a text without pairs gives 0.
    for (std::size_t pos = bytes.find("\r\n"); pos != std::string_view::npos;
         pos = bytes.find("\r\n", pos + 2))
        ++lines;
    return lines;
}

// The line of the file that holds `entry` (0-based), for a record whose memos hold no break.
std::string_view LineOf(std::string_view bytes, std::size_t entry)
{
    // Each round drops one line and its CR LF, so the bytes must hold at least `entry` line ends.
    // The result is a view into the caller's bytes and is valid no longer than they are.
    for (; entry > 0; --entry)
        bytes.remove_prefix(bytes.find("\r\n") + 2);
    return bytes.substr(0, bytes.find("\r\n"));
}

TEST(FormatPassportFile, WritesTheWorkedExample)
{
    EXPECT_EQ(FormatPassportFile(testing::WorkedExample()), testing::kGoldenPassport);
}

TEST(FormatPassportFile, StartsWithTheFormatLineAndEndsWithALineEnd)
{
    const std::string bytes = FormatPassportFile(TPassport{});
    EXPECT_TRUE(bytes.starts_with("\x23\x76\x20\x31\x2E\x30\x0D\x0A"));
    EXPECT_TRUE(bytes.ends_with("\r\n"));
    // With every memo empty each entry takes one line, so 56 line ends mean entries 0 to 55.
    EXPECT_EQ(CountLines(bytes), 56u);
}

struct SizeCase {
    const char* name;
    std::function<void(TPassport&)> fill;

    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class FileSizeTest : public ::testing::TestWithParam<SizeCase> {};

// 1094 bytes of labels and line ends, 4 per set flag, 5 per clear one, and the text bytes.
TEST_P(FileSizeTest, FollowsTheSizeRule)
{
    TPassport passport;
    GetParam().fill(passport);
    std::size_t expected = 1094;
    std::size_t lineBreaks = 0;
    for (const Entry& field : kFields) {
        // A null flag pointer marks a text entry, so this test decides which of the two member
        // pointers may be followed.
        if (field.flag) {
            expected += passport.*field.flag ? 4 : 5;
        } else {
            const std::string& text = passport.*field.text;
            expected += text.size();
            // Breaks inside a memo add to the 56 lines: in MemosWithBreaks the memos hold 2, 1 and
            // 1, so 60 line ends are expected, and their 12 bytes count as text.
            lineBreaks += CountLines(text);
        }
    }
    const std::string bytes = FormatPassportFile(passport);
    EXPECT_EQ(bytes.size(), expected);
    EXPECT_EQ(CountLines(bytes), 56 + lineBreaks);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FileSizeTest,
    ::testing::Values(SizeCase{"Empty", [](TPassport&) {}},
                      SizeCase{"WorkedExample", [](TPassport& p) { p = testing::WorkedExample(); }},
                      SizeCase{"EveryFieldFilled",
                               [](TPassport& p) {
                                   // Each text gets its entry's name plus three bytes, two of them
                                   // above 0x7F, so writing those as multi-byte characters would
                                   // break the expected size.
                                   for (const Entry& field : kFields) {
                                       if (field.flag)
                                           p.*field.flag = true;
                                       else
                                           p.*field.text = std::string(field.name) + " \xC0\xFF";
                                   }
                               }},
                      SizeCase{"MemosWithBreaks",
                               [](TPassport& p) {
                                   p.descr1 = "a\r\nb\r\nc";
                                   p.descr2 = "\r\n";
                                   p.coldescr = "x\r\n";
                               }}),
    testing::CaseName{});

TEST(FormatPassportFile, WritesFlagsAsWords)
{
    TPassport passport;
    passport.rsub3 = true;
    const std::string bytes = FormatPassportFile(passport);
    // The eight flags checked are entries 3 to 10. rsub3 is the third of them, so TRUE is expected
    // at index 2, which is entry 5.
    const std::string_view words[] = {"FALSE", "FALSE", "TRUE",  "FALSE",
                                      "FALSE", "FALSE", "FALSE", "FALSE"};
    for (std::size_t i = 0; i < std::size(words); ++i) {
        const std::string_view line = LineOf(bytes, 3 + i);
        EXPECT_TRUE(line.ends_with(std::string(":") + std::string(words[i]))) << line;
    }
}

TEST(FormatPassportFile, EmptyOptionalFieldLeavesItsLabelAlone)
{
    // The temporary string lives until the comparison ends, so the view that LineOf returns into
    // it is still valid.
    EXPECT_EQ(LineOf(FormatPassportFile(TPassport{}), 13), "Требования:"_cp1251);
}

TEST(FormatPassportFile, MemoKeepsItsLineBreaks)
{
    TPassport passport;
    passport.descr1 = "a\r\nb";
    passport.descr2 = "c\r\n";
    const std::string bytes = FormatPassportFile(passport);
    // descr2 ends in its own CR LF and the writer adds the entry's, hence the empty line. LineOf
    // cannot count entries past such memos, so the three entries are searched for as one block.
    const std::string expected = std::string("Описание работы:a\r\nb\r\n"_cp1251) +
                                 std::string("Порядок знакомства:c\r\n\r\n"_cp1251) +
                                 std::string("Требования:\r\n"_cp1251);
    EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST(FormatPassportFile, WritesBothAuthorshipBlocks)
{
    TPassport passport;
    // rcol is set and rind is not, yet the individual author's name still goes to entry 19: the
    // chosen kind does not drop the other block.
    passport.rcol = true;
    passport.indf = "Old";
    passport.c6c = "11";
    const std::string bytes = FormatPassportFile(passport);
    EXPECT_EQ(LineOf(bytes, 19), "Фамилия автора:Old"_cp1251);
    EXPECT_EQ(LineOf(bytes, 41), "Класс автора 6:11"_cp1251);
}

class IdentifierTextTest : public ::testing::TestWithParam<std::string_view> {};

// Whatever form of the identifier passed the check names the file and fills entry 2 as typed.
TEST_P(IdentifierTextTest, NamesTheFileAndTheHeaderAsTyped)
{
    TPassport passport;
    passport.ID = GetParam();
    EXPECT_EQ(PassportFileName(passport), std::string(GetParam()) + ".txt");
    EXPECT_EQ(LineOf(FormatPassportFile(passport), 1),
              std::string("#Электронный паспорт работы "_cp1251) + std::string(GetParam()));
}

// All seven forms stand for the number 550000: hexadecimal 86470 is 8*65536 + 6*4096 + 4*256 +
// 7*16. Reducing them to that number would name every file 550000.txt, but the text itself is
// used, so x86470 gives x86470.txt.
INSTANTIATE_TEST_SUITE_P(Forms, IdentifierTextTest,
                         ::testing::Values("550000", " 550000", "+550000", "0550000", "x86470",
                                           "$86470", "0X86470"));

class WrittenFileTest : public testing::ScratchTest {};

TEST_F(WrittenFileTest, WritesTheFormattedBytesUnderTheIdentifiersName)
{
    TPassport passport = testing::WorkedExample();
    // A blank, a sign and a leading zero together must survive in the name on disk too.
    passport.ID = " +0550000";
    WritePassportFile(passport);
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{" +0550000.txt"});
    EXPECT_EQ(testing::ReadFile(" +0550000.txt"), FormatPassportFile(passport));
}

} // namespace
} // namespace passport
