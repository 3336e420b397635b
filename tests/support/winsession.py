#!/usr/bin/python3
"""Windows programs under wine on a real X server, for the end-to-end tests of the Windows build.

A Wine session runs inside an xsession.XSession: one wine server of its own, kept running while
the test runs, on the session's display, in the build tree's prefix for X (cmake/wine.sh --x11;
the tests that use it run one at a time). Keys reach the programs through winkeys.exe, which
types with SendInput from inside wine, and which reads the programs' windows back, so that every
step waits on the state it needs; clicks go through XTEST, as a mouse's do.

    with xsession.XSession() as x, winsession.Wine(x, WINE_SH, PREFIX_DIR, WINKEYS) as wine:
        wine.install(SETUP)
        program = wine.start(wine.installed("passport.exe"), cwd=folder)
        wine.keys("window " + CAPTION, "key Tab", "focus Title", "type Модель")
"""

import getpass
import os
import pathlib
import subprocess
import tempfile

import xsession

CAPTION = "Электронный паспорт работы "
SAVE_BUTTON = "Записать файл с электронным паспортом работы"
REFUSAL_CAPTION = "Ошибка: не заполнено одно из обязательных полей"
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"
MENU_ENTRY = "Электронный паспорт работы.lnk"
PASSPORT_FOLDER = "Паспорта работ"


def windows_path(path):
    """A path of this machine as wine's programs name it, on the drive that wine maps to /."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


class Wine:
    def __init__(self, session, wine_sh, directory, winkeys):
        self.session = session
        self.wine_sh = wine_sh
        self.directory = pathlib.Path(directory)
        self.winkeys = winkeys
        self.prefix = self.directory / "prefix"
        self.user = self.prefix / "drive_c" / "users" / getpass.getuser()
        self.programs = []

    def __enter__(self):
        xsession.require("xdotool")
        self._wine("--start")
        return self

    def __exit__(self, *_):
        for process in self.programs:
            if process.poll() is None:
                process.kill()
        self._wine("--stop")
        for process in self.programs:
            process.wait()

    def _env(self):
        return self.session._child_env()

    def _wine(self, *args, cwd=None, check=True):
        # The console's code page is the prefix's (866), which only ASCII lines survive readably.
        return subprocess.run([self.wine_sh, "--x11", str(self.directory), *args], cwd=cwd,
                              env=self._env(), check=check, capture_output=True,
                              encoding="utf-8", errors="replace", timeout=180)

    # --- The programs ------------------------------------------------------------------------

    @property
    def install_dir(self):
        return self.user / "AppData" / "Local" / "Programs" / "Passport"

    @property
    def documents(self):
        """The user's Documents folder, which wine keeps in the home folder of the prefix."""
        return (self.user / "Documents").resolve()

    @property
    def menu_entry(self):
        return (self.user / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" /
                "Programs" / MENU_ENTRY)

    def installed(self, name):
        return self.install_dir / name

    def install(self, setup):
        """Runs the installer silently, and waits until it has ended."""
        self._wine(str(setup), "/S")

    def uninstall(self):
        self._wine(str(self.installed("uninstall.exe")), "/S")
        # The uninstaller runs a copy of itself, which removes the files after the first ends.
        xsession.wait_until("the uninstaller to remove the programs",
                            lambda: not self.install_dir.exists())

    def start(self, program, *args, cwd=None):
        """Starts a Windows program, without waiting for it; its output is kept."""
        log = open(pathlib.Path(self.directory, "program.log"), "w")
        process = subprocess.Popen([self.wine_sh, "--x11", str(self.directory), str(program),
                                    *args], cwd=cwd, env=self._env(), stdout=log,
                                   stderr=subprocess.STDOUT)
        self.programs.append(process)
        return process

    def start_from_menu(self):
        """Starts the program as its Start-menu entry does, in the folder that the entry names."""
        return self.start("start", "/wait", "/unix", str(self.menu_entry))

    # --- Keys and windows --------------------------------------------------------------------

    def keys(self, *commands):
        """Runs winkeys.exe over the commands, and gives what it printed, a line each."""
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".keys",
                                         delete=False) as script:
            script.write("\n".join(commands) + "\n")
        try:
            result = self._wine(str(self.winkeys), windows_path(script.name), check=False)
        finally:
            os.unlink(script.name)
        if result.returncode != 0:
            raise xsession.Failure(result.stderr.strip() or f"winkeys exited with "
                                   f"{result.returncode}")
        return result.stdout.splitlines()

    def window(self, title):
        """Waits until a window of that title is mapped, and gives its X window id."""
        return xsession.window_named(title)

    def activate(self, title):
        window = self.window(title)
        xsession.activate(window)
        self.keys(f"window {title}")
        return window

    def click(self, title, control):
        """Clicks into the middle of a control of the window of that title, through XTEST."""
        line = self.keys(f"window {title}", f"rect {control}")[-1]
        _, left, top, width, height = line.split()
        xsession.click_at(int(left) + int(width) // 2, int(top) + int(height) // 2)

    def box(self, caption):
        """Waits until a message box of that caption is in front, and gives its text."""
        xsession.window_named(caption)
        return "\n".join(self.keys(f"box {caption}"))

    def close_box(self, caption):
        """Closes the box in front, of that caption, with Return, as a person does."""
        self.keys(f"box {caption}", "key Return", f"gone {caption}")
