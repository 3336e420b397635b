// Writes a folder of passport files for the read-back tests of passport-collect: good ones,
// three that share one identifier in three spellings, one under a wrong name and broken ones.
#include "passport/cp1251.h"
#include "passport/file.h"
#include "sample_passports.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using namespace passport;

void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Flushing here brings out a failed write, which the destructor would swallow. A file that
    // could not be opened ends here too, as its stream has already failed.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

void WritePassport(const std::filesystem::path& dir, const TPassport& p,
                   std::string name = std::string())
{
    Write(dir / (name.empty() ? PassportFileName(p) : name), FormatPassportFile(p));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: collect_fixture DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // This makes `dir` itself as well, and must come before the writes: a stream creates no
    // folders.
    std::filesystem::create_directories(dir / "nested");

    TPassport individual = testing::SamplePassport("550000");
    individual.descr1 = Utf8ToCp1251("Действующая модель из дерева.\r\nВысота 40 см.");
    individual.indf = Utf8ToCp1251("Иванов");
    WritePassport(dir, individual);

    TPassport collective = testing::SamplePassport("550001");
    collective.rind = false;
    collective.rcol = true;
    collective.addsub = true;
    collective.colname = Utf8ToCp1251("Кружок «Умелые руки»");
    // A comma, line breaks and double quotes in one field, each of which CSV can hold only within
    // quotes.
    collective.coldescr = Utf8ToCp1251("Пять учеников,\r\n\"лучшие\" в школе\r\n");
    WritePassport(dir, collective);

    // The last spelling is hexadecimal: 0x86473 is 550003.
    for (const char* id : {"550003", "+550003", "$86473"})
        WritePassport(dir, testing::SamplePassport(id));
    WritePassport(dir, testing::SamplePassport("550004"), "wrong-name.txt");

    // The new word is in the file's own encoding, so only the flag's value is wrong. Were there no
    // FALSE to find, replace() would throw instead of leaving a good file here.
    std::string badFlag = FormatPassportFile(testing::SamplePassport("550005"));
    badFlag.replace(badFlag.find("FALSE"), 5, "нет"_cp1251);
    Write(dir / "550005.txt", badFlag);
    // A whole passport, but its bytes are UTF-8 instead of CP1251, and its extension is in
    // capitals.
    Write(dir / "550006.TXT", Cp1251ToUtf8(FormatPassportFile(testing::SamplePassport("550006"))));

    Write(dir / "notes.md", "not a passport\n");
    WritePassport(dir / "nested", testing::SamplePassport("550009"));
    return 0;
}
