"""Runs passport-collect over scratch folders for the read-back tests.

The command line gives the tool, the program that writes the fixture folder, and the fault shim
(a library preloaded into the tool to make faults at the right moment).
"""
import csv
import io
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

COLLECT = sys.argv.pop(1)
FIXTURE = sys.argv.pop(1)
SHIM = sys.argv.pop(1)

# A run that takes longer than this hangs; no test is slow by design.
HANG = 120

# Whether the tool was built with the sanitizers, whose run time needs a few open files of its
# own for its checks, and holds more memory than the tool.
with open(COLLECT, "rb") as _tool:
    SANITIZED = b"__asan_init" in _tool.read()

# File name -> (status, cells by column title) that the table must hold for it. "{d}" stands
# for the folder's prefix in front of other names, empty when the folder alone is collected.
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
    "550003.txt": ("тот же идентификатор (550003), что в файлах {d}$86473.txt, {d}+550003.txt",
                   {}),
    "+550003.txt": ("тот же идентификатор (+550003), что в файлах {d}$86473.txt, {d}550003.txt",
                    {"#Электронный паспорт работы ": "+550003"}),
    "$86473.txt": ("тот же идентификатор ($86473), что в файлах {d}+550003.txt, {d}550003.txt",
                   {}),
    "wrong-name.txt": ("имя файла не совпадает с идентификатором работы: ожидалось «550004.txt»",
                       {}),
    "550005.txt": ("строка 4: после «Раздел1:» должно стоять TRUE или FALSE", {"Раздел1:": ""}),
    "550006.TXT": ("файл сохранён в кодировке UTF-8, а не в Windows-1251",
                   {"Название работы:": "Модель ветряной мельницы"}),
    "nested/550009.txt": ("OK", {"#Электронный паспорт работы ": "550009"}),
}


def make_fixture(parent):
    folder = os.path.join(parent, "in")
    subprocess.run([FIXTURE, folder], check=True)
    return folder


def run(*args, env=None, **kwargs):
    full = dict(os.environ, **(env or {}))
    return subprocess.run([COLLECT, *args], capture_output=True, env=full, timeout=HANG,
                          **kwargs)


def fault_env(env):
    """The environment of a run with the fault shim preloaded and `env` set for it."""
    # The sanitizers' run time wants to be loaded first; the shim has to come before it here.
    return dict(env, LD_PRELOAD=SHIM, ASAN_OPTIONS="verify_asan_link_order=0")


# With the fault shim: a machine of so little memory that the tool keeps nothing of its first
# reading and reads every file again, for the faults of the second reading.
READ_TWICE = {"PASSPORT_SHIM_MEMORY": "1"}


def with_fault(env, **kwargs):
    """Runs the tool with the fault shim preloaded and `env` set for it."""
    env = fault_env(env)
    return lambda *args: run(*args, env=env, **kwargs)


def path_key(name):
    """The order of the table: by path, one name after the other, bytewise."""
    return [part.encode() for part in name.split("/")]


def expected_rows(prefix=""):
    """(name shown in the table, status, cells) in the order of the table."""
    rows = []
    for name in sorted(EXPECTED, key=path_key):
        status, cells = EXPECTED[name]
        rows.append((prefix + name, status.format(d=prefix), cells))
    return rows


def read_csv(data, delimiter=","):
    return list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""),
                           delimiter=delimiter))


def table_rows(data, delimiter=","):
    """Name -> status of every row of a CSV table."""
    return {row[0]: row[1] for row in read_csv(data, delimiter)[1:]}


class Workspace:
    """A scratch folder with the fixture folder "in" in it."""

    def __init__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="collect-")
        self.path = self._dir.name
        self.folder = make_fixture(self.path)

    def sample(self):
        with open(os.path.join(self.folder, "550000.txt"), "rb") as f:
            return f.read()

    def passport(self, ident="550000", title=None):
        """The bytes of a good passport with another identifier or title."""
        lines = self.sample().split(b"\r\n")
        lines[1] = ("#Электронный паспорт работы " + ident).encode("cp1251")
        if title is not None:
            lines[2] = ("Название работы:" + title).encode("cp1251")
        return b"\r\n".join(lines)

    def subfolder(self, *parts):
        path = os.path.join(self.path, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def passports(self, name, count, first=550100):
        """The subfolder `name` with `count` good passports from the identifier `first` on."""
        path = self.subfolder(name)
        for ident in range(first, first + count):
            write(os.path.join(path, f"{ident}.txt"), self.passport(str(ident)))
        return path

    def cleanup(self):
        self._dir.cleanup()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def zip_text(path):
    """All the parts of a workbook, one after the other."""
    with zipfile.ZipFile(path) as book:
        return b"".join(book.read(name) for name in book.namelist())


class WithWorkspace(unittest.TestCase):
    """One workspace for all tests of the class."""

    @classmethod
    def setUpClass(cls):
        cls.workspace = Workspace()

    @classmethod
    def tearDownClass(cls):
        cls.workspace.cleanup()


class CollectedTable(WithWorkspace):
    """Collects the fixture folder once into a table named OUTPUT for all tests of the class."""
    OUTPUT = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.output = os.path.join(cls.workspace.path, cls.OUTPUT)
        cls.result = run("-o", cls.output, cls.workspace.folder)


class OtherUser:
    """Runs the tool as `nobody`, the other user of a shared folder; tests skip without it."""

    def __init__(self):
        self.reason = None
        if os.geteuid() != 0:
            self.reason = "only the super-user can run the tool as nobody"
        elif shutil.which("setpriv") is None:
            self.reason = "setpriv (util-linux) is missing"
        else:
            user = pwd.getpwnam("nobody")
            self.uid, self.gid = user.pw_uid, user.pw_gid
            probe = self.run("--help")
            if probe.returncode != 0:
                self.reason = f"nobody cannot run {COLLECT}: {probe.stderr.decode()}"

    def command(self, *args):
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups", "--",
                COLLECT, *args]

    def run(self, *args, env=None, preexec_fn=None):
        return subprocess.run(self.command(*args), capture_output=True, timeout=HANG,
                              env=dict(os.environ, **(env or {})), preexec_fn=preexec_fn)

    def own(self, path):
        os.chown(path, self.uid, self.gid)


def main():
    """unittest.main, except that a script whose every test was skipped exits with 77, which
    CTest reports as skipped; the reasons are printed either way."""
    program = unittest.main(exit=False, verbosity=2)
    result = program.result
    if result.skipped:
        for test, reason in result.skipped:
            print(f"skipped {test.id()}: {reason}")
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun > 0 and len(result.skipped) == result.testsRun:
        sys.exit(77)
