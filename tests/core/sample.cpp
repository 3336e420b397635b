/*
 * Builds one filled-in TPassport and returns it by value, so a caller can alter its copy without
 * touching another's. Cyrillic text goes through _cp1251 to be held as Windows-1251 bytes; the
 * plain literals are ASCII, which has the same bytes in that encoding.
 */
#include "sample.h"

#include "passport/cp1251.h"

namespace passport::test {

TPassport WorkedExample()
{
    TPassport p;
    p.ID = "550000";
    p.Title = "Модель ветряной мельницы"_cp1251;
    p.rsub3 = true;
    // CR LF separates the two lines within the one field.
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

} // namespace passport::test
