"""Which entries of the command line's folders become rows, and how each is read: every subfolder
in a stable order, never through a symbolic link, and every entry that is no passport file said
so, with exit code 1."""
import os
import resource
import socket
import stat
import unittest

import collect_helpers as helpers


class Subfolders(unittest.TestCase):
    def setUp(self):
        self.workspace = helpers.Workspace()
        self.addCleanup(self.workspace.cleanup)
        w = self.workspace
        self.folder = w.subfolder("schools")
        for path, ident in [("550000.txt", "550000"), ("b/550002.txt", "550002"),
                            ("a/550001.txt", "550001"), ("a/deep/550003.txt", "550003"),
                            ("a-b.txt", "550004")]:
            os.makedirs(os.path.dirname(os.path.join(self.folder, path)), exist_ok=True)
            helpers.write(os.path.join(self.folder, path), w.passport(ident))
        elsewhere = w.subfolder("elsewhere")
        helpers.write(os.path.join(elsewhere, "550009.txt"), w.passport("550009"))
        os.symlink("../elsewhere", os.path.join(self.folder, "linked"))
        os.symlink(".", os.path.join(self.folder, "a", "loop"))

    def test_every_subfolder_in_a_stable_order_named_inside_the_folder(self):
        result = helpers.run(self.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        rows = helpers.read_csv(result.stdout)[1:]
        self.assertEqual([row[0] for row in rows], [
            "550000.txt", "a/550001.txt", "a/deep/550003.txt", "a-b.txt", "b/550002.txt"])
        self.assertEqual(rows[3][1], "имя файла не совпадает с идентификатором работы: "
                                     "ожидалось «550004.txt»")
        stderr = result.stderr.decode()
        for link in ("linked", "a/loop"):
            self.assertIn(f"passport-collect: {link}: символическая ссылка на папку, по ссылкам "
                          "программа не ходит\n", stderr)

    def test_beside_other_arguments_names_begin_with_the_argument(self):
        single = os.path.join(self.folder, "b", "550002.txt")
        result = helpers.run(single, self.folder + "/")
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        names = [row[0] for row in helpers.read_csv(result.stdout)[1:]]
        prefix = self.folder + "/"
        self.assertEqual(names, [single] + [prefix + name for name in (
            "550000.txt", "a/550001.txt", "a/deep/550003.txt", "a-b.txt")],
            "a file named twice is one row")

    def test_a_file_or_a_folder_reached_again_adds_no_row(self):
        prefix = self.folder + "/"
        result = helpers.run(prefix, os.path.join(self.folder, "b", "550002.txt"),
                             os.path.join(self.folder, "a"))
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        names = [row[0] for row in helpers.read_csv(result.stdout)[1:]]
        self.assertEqual(names, [prefix + name for name in (
            "550000.txt", "a/550001.txt", "a/deep/550003.txt", "a-b.txt", "b/550002.txt")])

    def test_a_folder_named_again_is_no_empty_folder(self):
        for args in ([self.folder, self.folder], [self.folder + "/b/550002.txt", self.folder + "/b"]):
            with self.subTest(args=args):
                result = helpers.run(*args)
                self.assertNotIn("нет файлов", result.stderr.decode())
                self.assertIn(args[0] if args[0].endswith(".txt") else self.folder + "/550000.txt",
                              helpers.table_rows(result.stdout))

    def test_folders_too_deep_are_said_so(self):
        deep = os.path.join(self.folder, *["d"] * 66)
        os.makedirs(deep)
        helpers.write(os.path.join(deep, "550005.txt"), self.workspace.passport("550005"))
        rows = helpers.table_rows(helpers.run(self.folder).stdout)
        self.assertEqual(rows["/".join(["d"] * 65)],
                         "папка вложена глубже 64 уровней: её файлы не прочитаны")


class NotAFile(unittest.TestCase):
    """Each entry that matches *.txt but is no regular file gets a row that says what it is."""

    @classmethod
    def setUpClass(cls):
        cls.workspace = helpers.Workspace()
        w = cls.workspace
        cls.folder = w.subfolder("odd")
        join = lambda name: os.path.join(cls.folder, name)
        helpers.write(join("550000.txt"), w.passport("550000"))
        os.mkfifo(join("fifo.txt"))
        cls.socket = socket.socket(socket.AF_UNIX)
        cls.socket.bind(join("socket.txt"))
        os.symlink("missing", join("dangling.txt"))
        os.symlink("loop.txt", join("loop.txt"))
        os.symlink("550000.txt", join("link.txt"))
        os.mkdir(join("folder.txt"))
        helpers.write(join("folder.txt/550001.txt"), w.passport("550001"))
        cls.expected = {
            "550000.txt": "OK",
            "dangling.txt": "это символическая ссылка, которая никуда не ведёт",
            "fifo.txt": "это именованный канал (FIFO), а не файл",
            "folder.txt/550001.txt": "OK",
            "link.txt": "это символическая ссылка: по ссылкам программа не ходит",
            "loop.txt": "это символическая ссылка, которая ведёт по кругу",
            "socket.txt": "это сокет, а не файл",
        }
        try:
            os.mknod(join("device.txt"), stat.S_IFCHR | 0o600, os.makedev(1, 3))
            cls.expected["device.txt"] = "это устройство, а не файл"
        except PermissionError:
            pass  # only the super-user makes devices; the other kinds still count

    @classmethod
    def tearDownClass(cls):
        cls.socket.close()
        cls.workspace.cleanup()

    def test_every_entry_gets_a_row_and_exit_code_one(self):
        result = helpers.run(self.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        self.assertEqual(helpers.table_rows(result.stdout), self.expected)

    def test_so_does_an_argument_that_is_one(self):
        names = ["fifo.txt", "dangling.txt", "loop.txt", "socket.txt"]
        result = helpers.run(*[os.path.join(self.folder, name) for name in names])
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        rows = helpers.table_rows(result.stdout)
        for name in names:
            self.assertEqual(rows[os.path.join(self.folder, name)], self.expected[name])


class SwappedForAFifo(unittest.TestCase):
    """A file that becomes a FIFO after every check of it, right before it is opened, is said to
    be one; the run does not wait for a writer that never comes."""

    def test_no_hang(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        folder = workspace.subfolder("swap")
        for argument, shown in [(os.path.join(folder, "swap.txt"), None), (folder, "swap.txt")]:
            with self.subTest(argument=argument):
                swap = os.path.join(folder, "swap.txt")
                if os.path.exists(swap):
                    os.remove(swap)  # the FIFO of the case before
                helpers.write(swap, workspace.passport())
                fifo = os.path.join(workspace.path, "fifo")
                os.mkfifo(fifo)
                run = helpers.with_fault({"PASSPORT_SHIM_AT": "swap.txt",
                                          "PASSPORT_SHIM_SWAP_FIFO": fifo})
                result = run(argument)
                self.assertFalse(os.path.exists(fifo), "the shim did not swap")
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                rows = helpers.table_rows(result.stdout)
                self.assertEqual(rows[shown or argument], "это именованный канал (FIFO), а не файл")


class SwappedFolder(unittest.TestCase):
    """A folder that its owner swaps for a link to a private folder while the table is made
    takes no reading there: every file is read through the folder that the walk opened, in both
    readings, and a link named on the command line is not followed, not even with a slash."""

    # More batches of 64 files than there are reading threads, so that some thread starts one
    # after the swap in either reading: a reading that opened the folder again by its name then
    # went where the link leads.
    FILES = 64 * 20

    def setUp(self):
        self.workspace = helpers.Workspace()
        self.addCleanup(self.workspace.cleanup)
        w = self.workspace
        self.inbox = os.path.join(w.path, "inbox")
        self.private = w.subfolder("private")
        os.chmod(self.private, 0o700)
        self.names = [f"{550000 + i}.txt" for i in range(self.FILES)]
        os.mkdir(self.inbox)
        for name in self.names:
            ident = name[:-4]
            helpers.write(os.path.join(self.inbox, name), w.passport(ident))
            helpers.write(os.path.join(self.private, name), w.passport(ident, "СЕКРЕТ"))

    def swap_back(self):
        if os.path.islink(self.inbox):
            os.remove(self.inbox)
            os.rename(self.inbox + ".away", self.inbox)
        self.link = os.path.join(self.workspace.path, "link")
        if not os.path.lexists(self.link):
            os.symlink(self.private, self.link)

    def test_nothing_is_read_from_where_the_link_leads(self):
        files = [os.path.join(self.inbox, name) for name in self.names]
        cases = [("folder, swapped in the first reading", [self.inbox], "1"),
                 ("folder, swapped in the second reading", [self.inbox + "/"], "2"),
                 ("files, swapped in the first reading", files, "1")]
        for what, arguments, count in cases:
            with self.subTest(what):
                self.swap_back()
                run = helpers.with_fault({"PASSPORT_SHIM_AT": "550000.txt",
                                          "PASSPORT_SHIM_AT_COUNT": count,
                                          "PASSPORT_SHIM_SWAP_FOLDER": self.inbox,
                                          "PASSPORT_SHIM_SWAP_LINK": self.link,
                                          **helpers.READ_TWICE})
                result = run(*arguments)
                self.assertTrue(os.path.islink(self.inbox), "the shim did not swap")
                table = result.stdout.decode()
                self.assertNotIn("СЕКРЕТ", table)
                self.assertNotIn("изменился", table)
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(len(helpers.read_csv(result.stdout)), self.FILES + 1)

    def test_a_link_named_as_an_argument_is_a_row(self):
        self.swap_back()
        for argument in (self.link, self.link + "/", self.link + "//"):
            with self.subTest(argument=argument):
                result = helpers.run(argument)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertEqual(helpers.table_rows(result.stdout), {
                    argument: "это символическая ссылка на папку: по ссылкам программа не ходит"})


class TooManyOpenFiles(unittest.TestCase):
    """Files that the tool cannot open for want of descriptors of its own are no fault of theirs:
    the run stops with exit code 2 and writes no table, whenever that happens, and no row says
    that a file changed or could not be opened."""

    def test_stops_the_run(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        single = os.path.join(workspace.folder, "550000.txt")
        output = os.path.join(workspace.path, "table.csv")
        cases = [
            ("at the first open", {}, [single],
             f"passport-collect: таблицу не удалось записать в {output}: открыто слишком много "
             "файлов\n"),
            ("in the walk", {"PASSPORT_SHIM_AT": "nested"}, [workspace.folder],
             f"passport-collect: папку nested не удалось прочитать: открыто слишком много "
             "файлов\n"),
            ("in the first reading", {"PASSPORT_SHIM_AT": "550001.txt"}, [workspace.folder],
             "passport-collect: таблицу не удалось собрать: открыто слишком много файлов: "
             f"таблица не записана в {output}\n"),
            ("in the second reading",
             {"PASSPORT_SHIM_AT": "550001.txt", "PASSPORT_SHIM_AT_COUNT": "2",
              **helpers.READ_TWICE},
             [workspace.folder],
             "passport-collect: таблицу не удалось собрать: открыто слишком много файлов: "
             f"таблица не записана в {output}\n"),
        ]
        for what, where, arguments, message in cases:
            with self.subTest(what):
                helpers.write(output, b"old")
                run = helpers.with_fault(dict(where, PASSPORT_SHIM_NO_FILES="1"))
                result = run("-o", output, *arguments)
                self.assertEqual(result.returncode, 2, result.stderr.decode())
                self.assertEqual(result.stderr.decode(), message)
                self.assertEqual(helpers.read(output), b"old")
                self.assertEqual(sorted(os.listdir(workspace.path)), ["in", "table.csv"])

    def test_threads_fit_the_limit_or_none_runs(self):
        # Too few descriptors for even one reading thread beside the table's: the run is
        # refused before it reads; a few more, and it reads on as many threads as fit.
        if helpers.SANITIZED:
            self.skipTest("the sanitizers' run time needs open files that a limit this low "
                          "leaves none for, and reports faults that are not there")
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        many = workspace.passports("many", 300)
        output = os.path.join(workspace.path, "table.csv")
        for limit, code in [(5, 2), (8, 2), (12, 0), (24, 0)]:
            with self.subTest(limit=limit):
                helpers.write(output, b"old")
                result = helpers.run(
                    "-o", output, many,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit)))
                stderr = result.stderr.decode()
                self.assertEqual(result.returncode, code, stderr)
                self.assertNotIn("изменился", helpers.read(output).decode("utf-8", "replace"))
                self.assertNotIn("слишком много", helpers.read(output).decode("utf-8", "replace"))
                if code == 2:
                    self.assertEqual(helpers.read(output), b"old")
                    self.assertRegex(stderr, "^passport-collect: (предел открытых файлов "
                                             r"\(ulimit -n\) так мал|папку .* не удалось "
                                             "прочитать: открыто слишком много файлов)")


    def test_many_folders_named_get_room_of_their_own(self):
        # Each folder argument stays open to the end of the run: the tool asks for the room
        # that they take, where the system lets it, beyond a limit set low.
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        folders = []
        for i in range(60):
            folders.append(workspace.subfolder("schools", f"{i:02}"))
            helpers.write(os.path.join(folders[-1], f"{550000 + i}.txt"),
                          workspace.passport(str(550000 + i)))
        hard = resource.getrlimit(resource.RLIMIT_NOFILE)[1]
        if hard != resource.RLIM_INFINITY and hard < 256:
            self.skipTest(f"a hard limit of {hard} open files leaves no room to raise")
        result = helpers.run(*folders, preexec_fn=lambda: resource.setrlimit(
            resource.RLIMIT_NOFILE, (40, hard)))
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(len(helpers.table_rows(result.stdout)), 60)


class OverlongUtf8(unittest.TestCase):
    """A UTF-8 passport that spells a NUL in a form UTF-8 forbids gives no NUL to the table."""

    def test_no_nul_reaches_the_table(self):
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        folder = workspace.subfolder("utf8")
        utf8 = workspace.sample().decode("cp1251").encode("utf-8")
        at = utf8.index("Модель".encode())
        for i, overlong in enumerate([b"\xc0\x80", b"\xe0\x80\x80", b"\xf0\x80\x80\x80"]):
            data = utf8[:at] + overlong + utf8[at:]
            helpers.write(os.path.join(folder, f"{i}.txt"), data)
            helpers.write(os.path.join(folder, f"{i}-bom.txt"), b"\xef\xbb\xbf" + data)
        for output in ("table.csv", "table.xlsx"):
            with self.subTest(output=output):
                path = os.path.join(workspace.path, output)
                result = helpers.run("-o", path, folder)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                if output.endswith(".csv"):
                    table = helpers.read(path)
                else:
                    table = helpers.zip_text(path)
                self.assertNotIn(b"\x00", table)
                self.assertNotIn(b"&#0;", table)


class UnreadableSubfolder(unittest.TestCase):
    """A subfolder that the user who runs the tool may not enter gets a row; the rest is read."""

    def test_as_another_user(self):
        other = helpers.OtherUser()
        if other.reason:
            self.skipTest(other.reason)
        workspace = helpers.Workspace()
        self.addCleanup(workspace.cleanup)
        os.chmod(workspace.path, 0o755)
        closed = os.path.join(workspace.folder, "closed")
        os.mkdir(closed, 0o700)
        helpers.write(os.path.join(closed, "550010.txt"), workspace.passport("550010"))
        result = other.run(workspace.folder)
        self.assertEqual(result.returncode, 1, result.stderr.decode())
        rows = helpers.table_rows(result.stdout)
        self.assertEqual(rows["closed"], "папку не удалось прочитать: нет доступа")
        self.assertEqual(rows["550000.txt"], "OK")


if __name__ == "__main__":
    helpers.main()
