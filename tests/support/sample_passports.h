// The passport records that the tests and the benchmarks fill, check, write and read.
#pragma once

#include "passport/cp1251.h"
#include "passport/entries.h"
#include "passport/record.h"

#include <random>
#include <string>
#include <string_view>

namespace passport::testing {

// The passport of tests/core/data/550000.txt: an individual technical work whose short
// description has two lines, with the requirements, the public e-mail and the whole collective
// left empty. It passes every check.
inline TPassport WorkedExample()
{
    TPassport p;
    p.ID = "550000";
    p.Title = "Модель ветряной мельницы"_cp1251;
    p.rsub3 = true;
    p.descr1 = "Действующая модель из дерева.\r\nВысота 40 см."_cp1251;
    p.descr2 = "Осмотреть модель."_cp1251;
    p.pubaddress = "ул. Школьная, 1"_cp1251;
    p.pubphone = "000-00-00";
    p.rind = true;
    p.indf = "Иванов"_cp1251;
    p.indi = "Иван"_cp1251;
    p.indc = "7Б"_cp1251;
    p.tchf = "Петрова"_cp1251;
    p.tchi = "Анна"_cp1251;
    p.tcho = "Сергеевна"_cp1251;
    p.tchjob = "учитель технологии"_cp1251;
    p.tchindex = "123456";
    p.tchaddress = "ул. Садовая, 5, кв. 2"_cp1251;
    p.tchphone = "8 (000) 111-22-33";
    p.tchemail = "petrova@example.org";
    p.schname = "МБОУ «Средняя школа № 1»"_cp1251;
    p.schdir = "Сидоров Пётр Ильич"_cp1251;
    p.schindex = "123456";
    p.schaddress = "ул. Школьная, 1"_cp1251;
    p.schphone = "8 (000) 111-00-00";
    p.schemail = "school1@example.org";
    return p;
}

// A complete individual work that passes every check; no memo holds a line break, so entry N
// of the file is line N.
inline TPassport SamplePassport(std::string_view id = "550000")
{
    TPassport p;
    for (const Entry& entry : kFields) {
        if (entry.text)
            p.*entry.text = Utf8ToCp1251("Значение ") + std::string(entry.name);
    }
    p.ID = id;
    p.Title = Utf8ToCp1251("Модель ветряной мельницы");
    p.rsub3 = true;
    p.rind = true;
    p.pubaddress = Utf8ToCp1251("ул. Школьная, 1 \"корпус\" 2");
    return p;
}

// Texts as the form could hold them, drawn from a seeded generator (the same on every run):
// Cyrillic, blanks, "#", colons, and lines that begin like any label of the file, so that memos
// test how continuation lines are told from entries.
class RandomPassports {
public:
    explicit RandomPassports(unsigned seed) : random_(seed) {}

    TPassport next()
    {
        TPassport p;
        for (const Entry& entry : kFields) {
            if (entry.flag)
                p.*entry.flag = chance(2);
            else if (entry.kind == FieldKind::Memo)
                p.*entry.text = memo();
            else
                p.*entry.text = line();
        }
        return p;
    }

    std::string line()
    {
        static constexpr std::string_view kPieces[] = {
            "Мельница", "ветряная",     " ", "  ", "#",   ":",  "TRUE", "FALSE", "7Б", "550000",
            "e-mail",   "ул. Школьная", ",", "\"", "ёЁ№", "\t", "—",    "x",
        };
        std::string text;
        const int count = pick(0, 6);
        for (int i = 0; i < count; ++i)
            text += Utf8ToCp1251(kPieces[pick(0, std::size(kPieces) - 1)]);
        return text;
    }

    std::string memo()
    {
        std::string text;
        const int lines = pick(0, 5);
        for (int i = 0; i < lines; ++i) {
            if (i > 0)
                text += "\r\n";
            if (chance(3))
                text += kEntries[static_cast<std::size_t>(pick(0, kEntries.size() - 1))].label;
            else if (chance(4))
                text += "#";
            text += line();
        }
        return text;
    }

private:
    int pick(int low, std::size_t high)
    {
        return std::uniform_int_distribution<int>(low, static_cast<int>(high))(random_);
    }
    bool chance(int oneIn) { return pick(0, static_cast<std::size_t>(oneIn - 1)) == 0; }

    std::mt19937 random_;
};

} // namespace passport::testing
