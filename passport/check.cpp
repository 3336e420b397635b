/*
 * Checks a passport record against a table of required-field rules and saves it only when none
 * fails. Each rule pairs a test with its message, and one pass over the table collects the
 * messages of the failing ones in table order. CheckPassport joins them into the error text, and
 * SavePassport uses that text both as the decision whether to write and as what the box shows. A
 * new rule therefore needs only a table entry in the right place and the array's size raised.
 */
#include "passport/check.h"

#include "passport/cp1251.h"
#include "passport/file.h"
#include "passport/identifier.h"

#include <array>
#include <string_view>

namespace passport {

namespace {

// One required-field rule: whether it applies and fails for a record, and what it says then.
struct Rule {
    // Returns true when the record breaks the rule. A plain function pointer takes both the Empty
    // instances and the lambdas, which must therefore capture nothing.
    bool (*fails)(const TPassport&);
    std::string_view message;
};

// The field is a template argument, so each instance has the signature that Rule::fails expects.
// Only a zero-length text counts as empty; a single blank passes.
template <std::string TPassport::*Field> bool Empty(const TPassport& passport)
{
    return (passport.*Field).empty();
}

bool NoSection(const TPassport& p)
{
    return !(p.rsub1 || p.rsub2 || p.rsub3 || p.rsub4 || p.rsub5 || p.rsub6 || p.rsub7);
}

// In the order the error text lists them. The misspelt "индентификатор" belongs to the message.
constexpr std::array<Rule, 21> kRules{{
    {Empty<&TPassport::ID>, "Не указан индентификатор работы"_cp1251},
    {[](const TPassport& p) { return !p.ID.empty() && !IsValidIdentifier(p.ID); },
     "Неверный идентификатор работы"_cp1251},
    {Empty<&TPassport::Title>, "Не задано название работы"_cp1251},
    {NoSection, "Не выбран ни один из разделов"_cp1251},
    {Empty<&TPassport::descr1>, "Не заполнено поле <Краткое описание работы>"_cp1251},
    {Empty<&TPassport::descr2>, "Не заполнено поле <Порядок знакомства с работой>"_cp1251},
    {[](const TPassport& p) {
         // One filled field of the three is enough to satisfy this rule.
         return p.pubaddress.empty() && p.pubemail.empty() && p.pubphone.empty();
     },
     "Не заполнено ни одно из полей раздела <Публичная контактная информация>"_cp1251},
    // The authorship rules form one branch: an individual work, else a collective one, else none.
    {[](const TPassport& p) { return p.rind && p.indf.empty(); },
     "Не указана фамилия индивидуального автора"_cp1251},
    {[](const TPassport& p) { return p.rind && p.indi.empty(); },
     "Не указано имя индивидуального автора"_cp1251},
    {[](const TPassport& p) { return !p.rind && p.rcol && p.colname.empty(); },
     "Не указано название авторского коллектива"_cp1251},
    {[](const TPassport& p) { return !p.rind && !p.rcol; },
     "Не указан тип работы: индивидуальная или коллективная"_cp1251},
    {Empty<&TPassport::tchf>, "Не указана фамилия педагога-руководителя"_cp1251},
    {Empty<&TPassport::tchi>, "Не указано имя педагога-руководителя"_cp1251},
    {Empty<&TPassport::tcho>, "Не указано отчество педагога-руководителя"_cp1251},
    {Empty<&TPassport::tchjob>, "Не указана должность педагога-руководителя"_cp1251},
    {Empty<&TPassport::tchindex>, "Не указан почтовый индекс педагога-руководителя"_cp1251},
    {Empty<&TPassport::tchaddress>, "Не указан почтовый адрес педагога-руководителя"_cp1251},
    {Empty<&TPassport::schname>, "Не указано название образовательного учреждения"_cp1251},
    {Empty<&TPassport::schdir>,
     "Не указаны фамилия, имя и отчество руководителя образовательного учреждения"_cp1251},
    {Empty<&TPassport::schindex>, "Не указан почтовый индекс образовательного учреждения"_cp1251},
    {Empty<&TPassport::schaddress>, "Не указан почтовый адрес образовательного учреждения"_cp1251},
}};

constexpr std::string_view kErrorCaption = "Ошибка: не заполнено одно из обязательных полей"_cp1251;
// Ends in a blank because the file name is appended directly.
constexpr std::string_view kSuccessText = "Электронный паспорт работы сохранен в файле "_cp1251;
constexpr std::string_view kSuccessCaption =
    "Результат сохранения электронного паспорта работы"_cp1251;

} // namespace

// Both ends of the range belong to it: 550000 and 559999 pass, 560000 does not. Text that
// ParseIdentifier gives no value for is invalid, and that test has to come first, before the value
// is read.
bool IsValidIdentifier(std::string_view text)
{
    const std::optional<std::int32_t> value = ParseIdentifier(text);
    return value && *value >= 550000 && *value <= 559999;
}

// The views point at the static texts of kRules, not into `passport`, so they stay valid after the
// record is gone.
std::vector<std::string_view> FailedRules(const TPassport& passport)
{
    std::vector<std::string_view> messages;
    for (const Rule& rule : kRules) {
        if (rule.fails(passport))
            messages.push_back(rule.message);
    }
    return messages;
}

// An empty result means that every rule holds. Otherwise each message has a carriage return before
// it, the first one too, so the text begins with a line break.
std::string CheckPassport(const TPassport& passport)
{
    const std::vector<std::string_view> messages = FailedRules(passport);
    // Adds up the exact length first, one byte per carriage return: messages of 10 and 20 bytes
    // reserve 32.
    std::size_t size = 0;
    for (const std::string_view message : messages)
        size += 1 + message.size();
    std::string errors;
    errors.reserve(size);
    for (const std::string_view message : messages) {
        errors += '\r';
        errors += message;
    }
    return errors;
}

// An empty `showMessageBox` suppresses the boxes, but neither the check nor the write.
void SavePassport(const TPassport& passport, const MessageBoxFn& showMessageBox)
{
    const std::string errors = CheckPassport(passport);
    if (!errors.empty()) {
        if (showMessageBox)
            showMessageBox(errors, std::string(kErrorCaption), kIconError);
        return;
    }
    // Comes before the success box, so an exception thrown by the write leaves the function
    // without announcing a saved file.
    WritePassportFile(passport);
    if (showMessageBox) {
        showMessageBox(std::string(kSuccessText) + PassportFileName(passport),
                       std::string(kSuccessCaption), kIconInformation);
    }
}

} // namespace passport
