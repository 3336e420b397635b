// The required-field checks: which rules fail for a record, in which order, in which bytes.
#include "case_name.h"
#include "passport/check.h"
#include "passport/cp1251.h"
#include "sample_passports.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace passport {
namespace {

// The messages by rule number, 1 to 21.
constexpr std::array<std::string_view, 22> kMessage = {{
    {},
    "Не указан индентификатор работы"_cp1251,
    "Неверный идентификатор работы"_cp1251,
    "Не задано название работы"_cp1251,
    "Не выбран ни один из разделов"_cp1251,
    "Не заполнено поле <Краткое описание работы>"_cp1251,
    "Не заполнено поле <Порядок знакомства с работой>"_cp1251,
    "Не заполнено ни одно из полей раздела <Публичная контактная информация>"_cp1251,
    "Не указана фамилия индивидуального автора"_cp1251,
    "Не указано имя индивидуального автора"_cp1251,
    "Не указано название авторского коллектива"_cp1251,
    "Не указан тип работы: индивидуальная или коллективная"_cp1251,
    "Не указана фамилия педагога-руководителя"_cp1251,
    "Не указано имя педагога-руководителя"_cp1251,
    "Не указано отчество педагога-руководителя"_cp1251,
    "Не указана должность педагога-руководителя"_cp1251,
    "Не указан почтовый индекс педагога-руководителя"_cp1251,
    "Не указан почтовый адрес педагога-руководителя"_cp1251,
    "Не указано название образовательного учреждения"_cp1251,
    "Не указаны фамилия, имя и отчество руководителя образовательного учреждения"_cp1251,
    "Не указан почтовый индекс образовательного учреждения"_cp1251,
    "Не указан почтовый адрес образовательного учреждения"_cp1251,
}};

// Rule numbers index the table directly, which is why its slot 0 holds an empty text. The lookup
// is not range-checked, so callers must pass 1 to 21. The views point into the static table and
// stay valid after the call.
std::vector<std::string_view> Messages(const std::vector<int>& rules)
{
    std::vector<std::string_view> messages;
    for (const int rule : rules)
        messages.push_back(kMessage[static_cast<std::size_t>(rule)]);
    return messages;
}

// Every message, the first one included, gets a leading CR, so {8, 9} gives CR, message 8, CR,
// message 9, with nothing after the last. An empty list gives an empty string, which is what a
// passing record must yield.
std::string ErrorText(const std::vector<int>& rules)
{
    std::string text;
    for (const std::string_view message : Messages(rules)) {
        text += '\r';
        text += message;
    }
    return text;
}

struct RuleCase {
    const char* name;
    std::function<void(TPassport&)> change; // applied to the worked example, which passes
    std::vector<int> failing;

    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

// Inside this namespace a plain testing:: means passport::testing, so GoogleTest's own names need
// the leading colons.
class CheckPassportTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CheckPassportTest, ListsTheFailingRulesInOrder)
{
    TPassport passport = testing::WorkedExample();
    // Each case edits its own fresh record, so no change carries over to the next. The two
    // expectations then hold the list and the joined text to the same rules and order.
    GetParam().change(passport);
    EXPECT_EQ(FailedRules(passport), Messages(GetParam().failing));
    EXPECT_EQ(CheckPassport(passport), ErrorText(GetParam().failing));
}

// In a default record an empty identifier fails rule 1 but not rule 2; rules 8 to 10 stay out
// because no authorship kind is chosen, which rule 11 reports instead. A blank identifier is the
// other way round: three spaces fail rule 2, not 1. A blank title or memo passes, since blanks
// count as content there.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckPassportTest,
    ::testing::Values(
        RuleCase{"Complete", [](TPassport&) {}, {}},
        RuleCase{"StartState",
                 [](TPassport& p) { p = TPassport{}; },
                 {1, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
        RuleCase{"SingleProblemStillStartsWithCr", [](TPassport& p) { p.Title.clear(); }, {3}},
        RuleCase{"IdentifierOutOfRange", [](TPassport& p) { p.ID = "549999"; }, {2}},
        RuleCase{"BlankIdentifierIsNotEmpty", [](TPassport& p) { p.ID = "   "; }, {2}},
        RuleCase{"BlankTitleIsContent", [](TPassport& p) { p.Title = "   "; }, {}},
        RuleCase{"BlankMemosAreContent",
                 [](TPassport& p) {
                     p.descr1 = "\r\n";
                     p.descr2 = " ";
                 },
                 {}},
        RuleCase{"AdditionalSectionDoesNotCount",
                 [](TPassport& p) {
                     // rsub3 is the one counted section the worked example has set, so clearing it
                     // leaves none, and addsub cannot stand in for it.
                     p.rsub3 = false;
                     p.addsub = true;
                 },
                 {4}},
        RuleCase{"EachSectionCounts",
                 [](TPassport& p) {
                     p.rsub3 = false;
                     p.rsub7 = true;
                 },
                 {}},
        RuleCase{"OnePublicContactIsEnough",
                 [](TPassport& p) {
                     p.pubaddress.clear();
                     p.pubphone.clear();
                     p.pubemail = "a@b";
                 },
                 {}},
        RuleCase{"NoPublicContact",
                 [](TPassport& p) {
                     // Clearing these two is enough to fail rule 7, so pubemail starts empty in
                     // the worked example; the case above passes by filling it.
                     p.pubaddress.clear();
                     p.pubphone.clear();
                 },
                 {7}},
        RuleCase{"IndividualWithoutNames",
                 [](TPassport& p) {
                     p.indf.clear();
                     p.indi.clear();
                 },
                 {8, 9}},
        RuleCase{"CollectiveNeedsOnlyItsName",
                 [](TPassport& p) {
                     // The empty author names would fail rules 8 and 9 for an individual work.
                     // With rcol set instead of rind they are not asked for, and colname satisfies
                     // rule 10.
                     p.rind = false;
                     p.rcol = true;
                     p.indf.clear();
                     p.indi.clear();
                     p.colname = "Кружок"_cp1251;
                 },
                 {}},
        RuleCase{"CollectiveWithoutName",
                 [](TPassport& p) {
                     p.rind = false;
                     p.rcol = true;
                 },
                 {10}},
        RuleCase{"NoAuthorshipKind",
                 [](TPassport& p) {
                     p.rind = false;
                     p.colname = "Кружок"_cp1251;
                 },
                 {11}},
        RuleCase{"BothKindsCountAsIndividual",
                 [](TPassport& p) {
                     // rind stays set from the worked example and takes precedence: rules 8 and 9
                     // are reported, while the empty colname does not raise rule 10.
                     p.rcol = true;
                     p.indf.clear();
                     p.indi.clear();
                 },
                 {8, 9}},
        RuleCase{"OptionalFieldsAreNotRead",
                 [](TPassport& p) {
                     p.techno.clear();
                     p.indc.clear();
                     p.tchphone.clear();
                     p.tchemail.clear();
                     p.schphone.clear();
                     p.schemail.clear();
                 },
                 {}},
        RuleCase{"TeacherAndSchool",
                 [](TPassport& p) {
                     // Field by field these give rules 14, 15, 16, 19 and 21. Rules 17, 18 and 20
                     // stay silent because their fields keep the example's values, so a mix-up
                     // between neighbouring rules would show.
                     p.tcho.clear();
                     p.tchjob.clear();
                     p.tchindex.clear();
                     p.schdir.clear();
                     p.schaddress.clear();
                 },
                 {14, 15, 16, 19, 21}}),
    testing::CaseName{});

} // namespace
} // namespace passport
