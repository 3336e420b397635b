"""Runs passport-collect over the fixture folder for the read-back tests."""
import os
import subprocess
import sys
import tempfile
import unittest

COLLECT = sys.argv.pop(1)
FIXTURE = sys.argv.pop(1)

# File name -> (status, cells by column title) that the table must hold for it.
EXPECTED = {
    "550000.txt": ("OK", {
        "#Электронный паспорт работы ": "550000",
        "Название работы:": "Модель ветряной мельницы",
        "Описание работы:": "Действующая модель из дерева.\nВысота 40 см.",
        "Раздел1:": "нет",
        "Раздел3:": "да",
        "Индивидуальная:": "да",
        "Фамилия автора:": "Иванов",
        "Контактный адрес:": 'ул. Школьная, 1 "корпус" 2',
    }),
    "550001.txt": ("OK", {
        "Дополнительный раздел:": "да",
        "Коллективная:": "да",
        "Название коллектива:": "Кружок «Умелые руки»",
        "Описание коллектива:": 'Пять учеников,\n"лучшие" в школе\n',
    }),
    "550003.txt": ("тот же идентификатор (550003), что в файлах {d}/$86473.txt, {d}/+550003.txt",
                   {}),
    "+550003.txt": ("тот же идентификатор (+550003), что в файлах {d}/$86473.txt, {d}/550003.txt",
                    {"#Электронный паспорт работы ": "+550003"}),
    "$86473.txt": ("тот же идентификатор ($86473), что в файлах {d}/+550003.txt, {d}/550003.txt",
                   {}),
    "wrong-name.txt": ("имя файла не совпадает с идентификатором работы: ожидалось «550004.txt»",
                       {}),
    "550005.txt": ("строка 4: флажок «Раздел1:» должен быть TRUE или FALSE", {"Раздел1:": ""}),
    "550006.TXT": ("файл в кодировке UTF-8, а не Windows-1251",
                   {"Название работы:": "Модель ветряной мельницы"}),
}


def make_fixture(parent):
    folder = os.path.join(parent, "in")
    subprocess.run([FIXTURE, folder], check=True)
    return folder


def run(*args, **kwargs):
    return subprocess.run([COLLECT, *args], capture_output=True, **kwargs)


def expected_rows(folder):
    """(name shown in the table, status, cells) in the order of the table."""
    rows = []
    for name in sorted(EXPECTED, key=lambda n: n.encode()):
        status, cells = EXPECTED[name]
        rows.append((f"{folder}/{name}", status.format(d=folder), cells))
    return rows


class Workspace:
    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="collect-")
        self.path = self._dir.name
        self.folder = make_fixture(self.path)

    def cleanup(self):
        self._dir.cleanup()


class CollectedTable(unittest.TestCase):
    """Collects the fixture folder once into a table named OUTPUT for all tests of the class."""
    OUTPUT = None

    @classmethod
    def setUpClass(cls):
        cls.workspace = Workspace()
        cls.output = os.path.join(cls.workspace.path, cls.OUTPUT)
        cls.result = run("-o", cls.output, cls.workspace.folder)

    @classmethod
    def tearDownClass(cls):
        cls.workspace.cleanup()
