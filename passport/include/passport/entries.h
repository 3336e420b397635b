// The 56 entries of the passport file, in file order: the one table that says which fields a
// passport has, what they are called, of what kind they are and how the file labels them.
// The file writer and reader walk it, and the form walks it to fill a record from its controls.
#pragma once

#include "passport/cp1251.h"
#include "passport/record.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace passport {

enum class FieldKind {
    Header, // entry 1, the format line: a label with no value
    Line,   // a single-line edit box
    Memo,   // a multi-line memo; its value may hold CR LF
    Flag,   // a radio button or the check box
};

struct Entry {
    std::string_view label; // Windows-1251 bytes, written before the value
    std::string_view name;  // the field's (and its control's) name; empty for the header
    FieldKind kind = FieldKind::Header;
    std::string TPassport::*text = nullptr; // set for Line and Memo
    bool TPassport::*flag = nullptr;        // set for Flag

    constexpr bool isText() const { return text != nullptr; }
};

namespace detail {
constexpr Entry Line(std::string_view label, std::string_view name, std::string TPassport::*text)
{
    return {label, name, FieldKind::Line, text, nullptr};
}
constexpr Entry Memo(std::string_view label, std::string_view name, std::string TPassport::*text)
{
    return {label, name, FieldKind::Memo, text, nullptr};
}
constexpr Entry Flag(std::string_view label, std::string_view name, bool TPassport::*flag)
{
    return {label, name, FieldKind::Flag, nullptr, flag};
}
} // namespace detail

inline constexpr std::array<Entry, 56> kEntries = [] {
    using namespace detail;
    return std::array<Entry, 56>{
        // One entry a line, whatever its length, so that the table reads as one.
        // clang-format off
        Entry{"#v 1.0"_cp1251, {}, FieldKind::Header, nullptr, nullptr},
        Line("#Электронный паспорт работы "_cp1251, "ID", &TPassport::ID),
        Line("Название работы:"_cp1251, "Title", &TPassport::Title),
        Flag("Раздел1:"_cp1251, "rsub1", &TPassport::rsub1),
        Flag("Раздел2:"_cp1251, "rsub2", &TPassport::rsub2),
        Flag("Раздел3:"_cp1251, "rsub3", &TPassport::rsub3),
        Flag("Раздел4:"_cp1251, "rsub4", &TPassport::rsub4),
        Flag("Раздел5:"_cp1251, "rsub5", &TPassport::rsub5),
        Flag("Раздел6:"_cp1251, "rsub6", &TPassport::rsub6),
        Flag("Раздел7:"_cp1251, "rsub7", &TPassport::rsub7),
        Flag("Дополнительный раздел:"_cp1251, "addsub", &TPassport::addsub),
        Memo("Описание работы:"_cp1251, "descr1", &TPassport::descr1),
        Memo("Порядок знакомства:"_cp1251, "descr2", &TPassport::descr2),
        Line("Требования:"_cp1251, "techno", &TPassport::techno),
        Line("Контактный адрес:"_cp1251, "pubaddress", &TPassport::pubaddress),
        Line("Контактный e-mail:"_cp1251, "pubemail", &TPassport::pubemail),
        Line("Контактный телефон:"_cp1251, "pubphone", &TPassport::pubphone),
        Flag("Индивидуальная:"_cp1251, "rind", &TPassport::rind),
        Flag("Коллективная:"_cp1251, "rcol", &TPassport::rcol),
        Line("Фамилия автора:"_cp1251, "indf", &TPassport::indf),
        Line("Имя автора:"_cp1251, "indi", &TPassport::indi),
        Line("Класс автора:"_cp1251, "indc", &TPassport::indc),
        Line("Название коллектива:"_cp1251, "colname", &TPassport::colname),
        Memo("Описание коллектива:"_cp1251, "coldescr", &TPassport::coldescr),
        Line("Фамилия автора 1:"_cp1251, "c1f", &TPassport::c1f),
        Line("Имя автора 1:"_cp1251, "c1i", &TPassport::c1i),
        Line("Класс автора 1:"_cp1251, "c1c", &TPassport::c1c),
        Line("Фамилия автора 2:"_cp1251, "c2f", &TPassport::c2f),
        Line("Имя автора 2:"_cp1251, "c2i", &TPassport::c2i),
        Line("Класс автора 2:"_cp1251, "c2c", &TPassport::c2c),
        Line("Фамилия автора 3:"_cp1251, "c3f", &TPassport::c3f),
        Line("Имя автора 3:"_cp1251, "c3i", &TPassport::c3i),
        Line("Класс автора 3:"_cp1251, "c3c", &TPassport::c3c),
        Line("Фамилия автора 4:"_cp1251, "c4f", &TPassport::c4f),
        Line("Имя автора 4:"_cp1251, "c4i", &TPassport::c4i),
        Line("Класс автора 4:"_cp1251, "c4c", &TPassport::c4c),
        Line("Фамилия автора 5:"_cp1251, "c5f", &TPassport::c5f),
        Line("Имя автора 5:"_cp1251, "c5i", &TPassport::c5i),
        Line("Класс автора 5:"_cp1251, "c5c", &TPassport::c5c),
        Line("Фамилия автора 6:"_cp1251, "c6f", &TPassport::c6f),
        Line("Имя автора 6:"_cp1251, "c6i", &TPassport::c6i),
        Line("Класс автора 6:"_cp1251, "c6c", &TPassport::c6c),
        Line("Фамилия педагога:"_cp1251, "tchf", &TPassport::tchf),
        Line("Имя педагога:"_cp1251, "tchi", &TPassport::tchi),
        Line("Отчество педагога:"_cp1251, "tcho", &TPassport::tcho),
        Line("Должность педагога:"_cp1251, "tchjob", &TPassport::tchjob),
        Line("Почтовый индекс педагога:"_cp1251, "tchindex", &TPassport::tchindex),
        Line("Почтовый адрес педагога:"_cp1251, "tchaddress", &TPassport::tchaddress),
        Line("Телефон педагога:"_cp1251, "tchphone", &TPassport::tchphone),
        Line("E-mail педагога:"_cp1251, "tchemail", &TPassport::tchemail),
        Line("Название образовательного учреждения:"_cp1251, "schname", &TPassport::schname),
        Line("Фамилия, имя, отчество директора:"_cp1251, "schdir", &TPassport::schdir),
        Line("Почтовый индекс образовательного учреждения:"_cp1251, "schindex", &TPassport::schindex),
        Line("Почтовый адрес образовательного учреждения:"_cp1251, "schaddress", &TPassport::schaddress),
        Line("Телефон образовательного учреждения:"_cp1251, "schphone", &TPassport::schphone),
        Line("E-mail образовательного учреждения:"_cp1251, "schemail", &TPassport::schemail),
        // clang-format on
    };
}();

// The 55 fields of TPassport: every entry but the format line.
inline constexpr std::span<const Entry, 55> kFields{kEntries.data() + 1, 55};

inline constexpr std::string_view kTrue = "TRUE";
inline constexpr std::string_view kFalse = "FALSE";

} // namespace passport
