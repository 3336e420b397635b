// What a text field may hold: line breaks joined in a line field and made CR LF in a memo,
// characters beyond Windows-1251 replaced, the notice that says so, and the writer's refusal of a
// record that would break the file's lines.
#include "case_name.h"
#include "passport/cp1251.h"
#include "passport/field_text.h"
#include "passport/file.h"
#include "passport/read.h"
#include "sample_passports.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace passport {
namespace {

// A stand-in for a toolkit's Unicode database: composes the one sequence the tests use, and
// knows the combining acute accent for invisible.
std::u16string Composed(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // substr clips at the end of the text, so the last unit is compared without reading past
        // it. For е, U+0308, ө the pair at 0 becomes ё and the extra step skips the mark, so the
        // result is ёө.
        const bool pair = text.substr(i, 2) == u"е\u0308";
        out += pair ? u'ё' : text[i];
        i += pair ? 1 : 0;
    }
    return out;
}

bool Invisible(char32_t c)
{
    // The effect shows in the notice test, where this mark is named by its code, U+0301, instead
    // of being put between the quotes itself.
    return c == 0x0301;
}

constexpr UnicodeFacts kUnicode{Composed, Invisible};

struct FieldCase {
    const char* name;
    FieldKind kind;
    std::u16string_view text;
    std::u16string_view held;
    std::vector<std::u16string> replaced;
    // CR LF counts as one break. The text а CR LF б LF LF в CR has four, each turned into its own
    // space, even the two in a row and the last. Memos keep their breaks as CR LF and count 0.
    std::size_t joinedBreaks;
};

class ForFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ForFieldTest, HoldsWhatTheFileCanHoldAsOneValue)
{
    const FieldCase& c = GetParam();
    const FieldInput input = ForField(c.text, c.kind, kUnicode);
    EXPECT_TRUE(input.text == c.held);
    EXPECT_EQ(input.replaced, c.replaced);
    EXPECT_EQ(input.joinedBreaks, c.joinedBreaks);
}

constexpr FieldKind kLine = FieldKind::Line;
constexpr FieldKind kMemo = FieldKind::Memo;

// The last two cases pin composition: е with U+0308 is held as ё, which the code page has, while o
// with U+0301 is not composed here, so the letter stays and the mark becomes a question mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForFieldTest,
    ::testing::Values(
        FieldCase{"LineCrLf", kLine, u"г. Тверь,\r\nул. Ленина", u"г. Тверь, ул. Ленина", {}, 1},
        FieldCase{"LineLf", kLine, u"Иванов\nИван", u"Иванов Иван", {}, 1},
        FieldCase{"LineCr", kLine, u"Иванов\rИван", u"Иванов Иван", {}, 1},
        FieldCase{"LineSeveralAndTrailing", kLine, u"а\r\nб\n\nв\r", u"а б  в ", {}, 4},
        FieldCase{"LineUnicodeBreaks", kLine, u"а\u2028б\u2029в\u0085г", u"а б в г", {}, 3},
        FieldCase{"LineBreaksAndReplaced", kLine, u"ө\r\nß", u"? ?", {u"ө", u"ß"}, 1},
        FieldCase{"MemoCrLfKept", kMemo, u"а\r\nб\r\n", u"а\r\nб\r\n", {}, 0},
        FieldCase{"MemoBareLfAndCr", kMemo, u"а\nб\rв", u"а\r\nб\r\nв", {}, 0},
        FieldCase{"MemoUnicodeBreaks", kMemo, u"а\u2029б\u2028в", u"а\r\nб\r\nв", {}, 0},
        FieldCase{"CodePage", kLine, u"№ € «ё» — … ґ\u00a0", u"№ € «ё» — … ґ\u00a0", {}, 0},
        FieldCase{"EachReplacedOnce", kLine, u"әөә", u"???", {u"ә", u"ө"}, 0},
        FieldCase{"BeyondTheBasicPlane", kMemo, u"a😀b", u"a?b", {u"😀"}, 0},
        FieldCase{"LoneSurrogate", kLine, u"a\xD800", u"a?", {u"\xD800"}, 0},
        FieldCase{"UnassignedByte", kLine, u"a\u0098", u"a?", {u"\u0098"}, 0},
        FieldCase{"ComposedWhereSomethingMustGo", kLine, u"е\u0308ө", u"ё?", {u"ө"}, 0},
        FieldCase{"MarkThatComposesToNothing", kLine, u"o\u0301", u"o?", {u"\u0301"}, 0}),
    testing::CaseName{});

// No change means an empty notice. Of six replaced characters the first five are named and the
// sixth is covered by "и другие". The wording switches between singular and plural for characters
// and for breaks, and when both kinds of change occur the two sentences are joined by a full stop,
// with none at the end.
TEST(FieldNoticeTextTest, SaysWhatTheFieldChanged)
{
    EXPECT_TRUE(FieldNoticeText({}, 0, kUnicode).empty());
    EXPECT_TRUE(FieldNoticeText({u"ө"}, 0, kUnicode) ==
                u"Символ «ө» нельзя сохранить в паспорте и заменён на «?»");
    EXPECT_TRUE(FieldNoticeText({u"ә", u"ө", u"ү", u"җ", u"ң", u"һ"}, 0, kUnicode) ==
                u"Символы «ә», «ө», «ү», «җ», «ң» и другие нельзя сохранить в паспорте и заменены "
                u"на «?»");
    EXPECT_TRUE(FieldNoticeText({u"\u0301", u"\xD800", u"😀"}, 0, kUnicode) ==
                u"Символы «U+0301», «U+D800», «😀» нельзя сохранить в паспорте и заменены на «?»");
    EXPECT_TRUE(FieldNoticeText({}, 1, kUnicode) ==
                u"Перевод строки заменён пробелом: в этом поле одна строка");
    EXPECT_TRUE(FieldNoticeText({u"ө"}, 3, kUnicode) ==
                u"Символ «ө» нельзя сохранить в паспорте и заменён на «?». Переводы строки "
                u"заменены пробелами: в этом поле одна строка");
}

struct UnwritableCase {
    const char* name;
    // A pointer to member lets one test body change whichever field the case names.
    std::string TPassport::*field;
    std::string value;
    std::string message; // empty: written
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from ScratchTest.
class UnwritableValueTest : public testing::ScratchTest,
                            public ::testing::WithParamInterface<UnwritableCase> {};

// The second guard: a record that no field gives, written by code, never breaks a file. It is
// refused before anything is created, and the file of an earlier save stays as it was.
TEST_P(UnwritableValueTest, IsRefusedBeforeAnythingIsWritten)
{
    const UnwritableCase& c = GetParam();
    TPassport earlier = testing::WorkedExample();
    // This save must come first: it leaves the 550000.txt that the refused write is later checked
    // against.
    WritePassportFile(earlier);
    TPassport passport = testing::WorkedExample();
    passport.*c.field = c.value;
    if (c.message.empty()) {
        WritePassportFile(passport);
        EXPECT_TRUE(ReadPassport(testing::ReadFile("550000.txt")).ok());
        return;
    }
    try {
        WritePassportFile(passport);
        ADD_FAILURE() << "written";
    } catch (const UnwritableValueError& error) {
        EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_EQ(testing::ReadFile("550000.txt"), FormatPassportFile(earlier));
    // The identifier with a trailing LF would give another file name, so it takes the listing, not
    // the content check, to show that nothing was created.
    EXPECT_EQ(testing::Listing(scratch()), std::set<std::string>{"550000.txt"});
}

const std::string kLineBreak = ", а это одна строка файла";

// A memo is refused for a CR or LF outside a pair: in a CR CR LF b the first CR stands alone,
// though a proper pair follows. A line field is refused for the full pair as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableValueTest,
    ::testing::Values(
        UnwritableCase{"IdentifierLf", &TPassport::ID, "550000\n",
                       "Паспорт не записан: в идентификаторе работы перевод строки" + kLineBreak},
        UnwritableCase{"LineCrLf", &TPassport::tchaddress, std::string("г. Тверь,\r\nул."),
                       "Паспорт не записан: в поле «Почтовый адрес педагога» перевод строки" +
                           kLineBreak},
        UnwritableCase{"LineCr", &TPassport::tchf, "Иванов\r",
                       "Паспорт не записан: в поле «Фамилия педагога» перевод строки" + kLineBreak},
        UnwritableCase{"MemoBareLf", &TPassport::coldescr, "a\nb",
                       "Паспорт не записан: в поле «Описание коллектива» перевод строки без пары "
                       "знаков CR LF, которыми файл разделяет строки"},
        UnwritableCase{"MemoBareCr", &TPassport::descr1, "a\r\r\nb",
                       "Паспорт не записан: в поле «Описание работы» перевод строки без пары "
                       "знаков CR LF, которыми файл разделяет строки"},
        UnwritableCase{"UnassignedByte", &TPassport::Title, "a\x98",
                       "Паспорт не записан: в поле «Название работы» байт 0x98, которому в "
                       "Windows-1251 не отвечает ни один знак"},
        UnwritableCase{"MemoCrLf", &TPassport::descr2, "a\r\nb\r\n", ""}),
    testing::CaseName{});

} // namespace
} // namespace passport
