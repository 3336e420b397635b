#!/usr/bin/python3
"""Tests on a real X server: a private Xvfb with a window manager and, where asked, a D-Bus
session with the accessibility bus; keys and clicks sent as a person makes them; waits on states
read back over X and AT-SPI.

The server's keyboard map holds every character of Windows-1251 on a key of its own (small and
capital letters on one key, capitals with Shift), and a few letters that Windows-1251 lacks
(BEYOND_CP1251), so typing never makes xdotool remap a key on the fly: a program sees the same map
from start to end and cannot lose a letter while the map changes under it.

As a module (tests put tests/support on PYTHONPATH):

    with xsession.XSession(dbus=True) as session:
        program = xsession.Program(session, path, caption)
        program.keyboard.type("Модель «Ветерок»")

As a command: runs COMMAND there and exits with its code, or 77 (CTest's "skipped") when the
server cannot be started.

    xsession.py [--no-wm | --wm openbox|xfwm4|metacity] [--dbus] [--screen WxHxD] COMMAND...
"""

import argparse
import contextlib
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# How long a key or a mouse button is held down: about as long as a person holds one.
HOLD = 0.08
# A wait polls its state this often. The limit of a wait only keeps a broken run from hanging.
POLL = 0.02
TIMEOUT = 30.0


class Skip(Exception):
    """This machine cannot run the test (a tool is missing); CTest reports it as skipped."""


class Failure(Exception):
    """The test failed; the message says what was seen."""


def require(*tools):
    for tool in tools:
        if not shutil.which(tool):
            raise Skip(f"{tool} is not installed")


def wait_until(what, probe, timeout=TIMEOUT):
    """Polls probe until it gives something true, and gives that. Errors of the probe count as
    not yet (an accessibility tree changes while it is read); the last one is reported."""
    deadline = time.monotonic() + timeout
    error = None
    while True:
        try:
            result = probe()
        except Exception as e:  # noqa: BLE001 - reported below if the wait runs out
            result, error = None, e
        if result:
            return result
        if time.monotonic() > deadline:
            detail = f" (last error: {error})" if error else ""
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(POLL)


def _exit_on_sigterm():
    # CTest ends a test that runs too long with SIGTERM: unwind, so that the servers and the
    # programs started go too.
    def terminate(signum, _frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, terminate)


def run(main):
    """Runs a test's main() and exits with 0, 1 (failed) or 77 (skipped)."""
    _exit_on_sigterm()
    try:
        code = main()
    except Skip as skip:
        print(f"SKIP: {skip}", file=sys.stderr)
        code = SKIPPED
    except (Failure, subprocess.SubprocessError) as failure:
        print(f"FAIL {failure}", file=sys.stderr)
        code = 1
    sys.exit(code or 0)


# --- The keyboard map --------------------------------------------------------------------------

# Key codes that evdev names but no key of the pc layout uses (235 to 238 are its display and
# keyboard light keys).
_SPARE_CODES = [*range(147, 191), *range(208, 235), *range(239, 256)]
_SHIFT = "Shift_L"
# Letters of alphabets written in Cyrillic or Latin that Windows-1251 cannot hold (Tatar, Kazakh,
# German), for tests of what a program does with them.
BEYOND_CP1251 = "әөүҗңһß"


def _character_keys():
    """(xkb key name, key code, the characters of its levels) for every key that types one."""
    keys = [("TLDE", 49, "`~"), ("BKSL", 51, "\\|"), ("SPCE", 65, " ")]
    rows = [
        ("AE", 10, "1234567890-=", "!@#$%^&*()_+"),
        ("AD", 24, "qwertyuiop[]", "QWERTYUIOP{}"),
        ("AC", 38, "asdfghjkl;'", 'ASDFGHJKL:"'),
        ("AB", 52, "zxcvbnm,./", "ZXCVBNM<>?"),
    ]
    for prefix, first, lower, upper in rows:
        for i, levels in enumerate(zip(lower, upper)):
            keys.append((f"{prefix}{i + 1:02d}", first + i, "".join(levels)))
    # The rest of Windows-1251: a small letter with its capital on one key, other characters alone.
    cp1251 = [bytes([b]).decode("cp1251", errors="ignore") for b in range(0x80, 0x100)]
    cp1251 = [c for c in cp1251 if c]
    # The letters beyond it, with those of their capitals that are one character.
    cp1251 += [*BEYOND_CP1251, *(c.upper() for c in BEYOND_CP1251 if len(c.upper()) == 1)]
    spare = iter(_SPARE_CODES)
    for c in cp1251:
        if c.lower() != c and c.lower() in cp1251:
            continue  # the capital of a small letter that has its key
        levels = c + c.upper() if c.upper() != c and c.upper() in cp1251 else c
        code = next(spare)
        keys.append((f"I{code}", code, levels))
    return keys


CHARACTER_KEYS = _character_keys()
# Character -> (key code, whether Shift is held).
_KEY_OF = {
    c: (code, level == 1) for _, code, levels in CHARACTER_KEYS for level, c in enumerate(levels)
}


def keymap_source():
    """The keyboard map in xkb's language: the pc keys (modifiers, Tab, Return, function keys...)
    and every key of CHARACTER_KEYS."""
    lines = []
    for name, _, levels in CHARACTER_KEYS:
        kind = "TWO_LEVEL" if len(levels) == 2 else "ONE_LEVEL"
        symbols = ", ".join(f"U{ord(c):04X}" for c in levels)
        lines.append(f'        key <{name}> {{ type = "{kind}", [ {symbols} ] }};')
    return "\n".join([
        "xkb_keymap {",
        '    xkb_keycodes { include "evdev+aliases(qwerty)" };',
        '    xkb_types { include "complete" };',
        '    xkb_compat { include "complete" };',
        '    xkb_symbols { include "pc"',
        *lines,
        "    };",
        '    xkb_geometry { include "pc(pc105)" };',
        "};",
        "",
    ])


# --- Keys and clicks ---------------------------------------------------------------------------

_MODIFIERS = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L", "super": "Super_L"}


def _xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def _hold(keys):
    """xdotool commands that press `keys` in order, hold them, and release them in reverse."""
    command = []
    for key in keys:
        command += ["keydown", key]
    command += ["sleep", str(HOLD)]
    for key in reversed(keys):
        command += ["keyup", key]
    return command


class Keyboard:
    """Keys as a person presses them: down, held for HOLD seconds, up; a modifier is pressed
    before its key and released after it."""

    def __init__(self):
        require("xdotool")

    @staticmethod
    def key_command(key):
        return _hold([_MODIFIERS.get(part.lower(), part) for part in key.split("+")])

    def press(self, *keys):
        """Presses each key in turn: a key name ("Tab", "Return", "space") or a chord
        ("ctrl+Tab", "alt+F4")."""
        command = []
        for key in keys:
            command += self.key_command(key)
        if command:
            _xdotool(*command)

    @contextlib.contextmanager
    def held(self, key):
        """Holds a key or chord down while the block runs, then for HOLD more, and releases it:
        for what must happen while a person still holds the key."""
        keys = self.key_command(key)
        down = keys.index("sleep")
        _xdotool(*keys[:down])
        try:
            yield
        finally:
            _xdotool(*keys[down:])

    @staticmethod
    def text_command(text):
        command = []
        for c in text:
            if c == "\n":
                command += Keyboard.key_command("Return")
                continue
            if c not in _KEY_OF:
                raise Failure(f"the test keyboard has no key for {c!r}")
            code, shifted = _KEY_OF[c]
            # A key code, not a key name: xdotool looks a name up and could pick another key.
            command += _hold([_SHIFT, str(code)] if shifted else [str(code)])
        return command

    def type(self, text):
        """Types text, "\\n" as Return. Every character must be on the map (ASCII and
        Windows-1251)."""
        command = self.text_command(text)
        if command:
            _xdotool(*command)


def click_at(x, y, button=1):
    """A mouse click as a person makes it: move there, press, hold, release."""
    _xdotool("mousemove", "--sync", str(x), str(y))
    _xdotool("mousedown", str(button), "sleep", str(HOLD), "mouseup", str(button))


# --- The X session -----------------------------------------------------------------------------


def _read_line(fd, what, timeout=TIMEOUT):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Skip(f"{what} did not start")
        chunk = os.read(fd, 256)
        if not chunk:
            raise Skip(f"{what} did not start")
        data += chunk
    return data.decode().strip()


# How each window manager is started, with the settings it takes without a settings daemon.
# xfwm4 and metacity are kept off the accessibility bus, which they would else start and name on
# the root window for every client.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], {}),
    "xfwm4": (["xfwm4", "--compositor=off", "--sm-client-disable"], {"NO_AT_BRIDGE": "1"}),
    "metacity": (["metacity", "--sm-disable", "--no-composite"],
                 {"NO_AT_BRIDGE": "1", "GSETTINGS_BACKEND": "memory"}),
}


class XSession:
    """A private X server (Xvfb) with the test keyboard map, a window manager (wm: openbox, or
    another of WINDOW_MANAGERS; none if False), and a D-Bus session if dbus=True. While it stands,
    os.environ points there, so the test process and what it starts use it."""

    def __init__(self, wm="openbox", dbus=False, screen="1280x1024x24"):
        wm = "openbox" if wm is True else wm
        if wm and wm not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {wm}")
        self.wm, self.dbus, self.screen = wm, dbus, screen
        self.env = {}
        self._children = []
        self._saved = None
        self._tmp = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *_):
        self._stop()

    def _spawn(self, argv, log, env=None, **kwargs):
        out = open(os.path.join(self._tmp, log), "wb")
        child = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL,
                                 env=dict(self._child_env(), **(env or {})), **kwargs)
        out.close()
        self._children.append(child)
        return child

    def _child_env(self):
        env = dict(os.environ, **self.env)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def log(self, name):
        with open(os.path.join(self._tmp, name), errors="replace") as f:
            return f.read()

    def _start(self):
        require("Xvfb", "xkbcomp")
        self._tmp = tempfile.mkdtemp(prefix="xsession-")
        runtime = os.path.join(self._tmp, "runtime")
        os.mkdir(runtime, 0o700)

        # Xvfb picks a free display and writes its number down the pipe once it accepts clients.
        read, write = os.pipe()
        try:
            self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen,
                         "-nolisten", "tcp", "-noreset"], "xvfb.log", pass_fds=[write])
            os.close(write)
            write = None
            display = _read_line(read, "Xvfb")
        except Skip as skip:
            raise Skip(f"{skip}: {self.log('xvfb.log')[-300:]}") from None
        finally:
            os.close(read)
            if write is not None:
                os.close(write)
        self.env.update(DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime)
        self._saved = {k: os.environ.get(k) for k in [*self.env, "WAYLAND_DISPLAY"]}
        os.environ.update(self.env)
        os.environ.pop("WAYLAND_DISPLAY", None)

        keymap = os.path.join(self._tmp, "keymap.xkb")
        with open(keymap, "w") as f:
            f.write(keymap_source())
        subprocess.run(["xkbcomp", "-w", "0", keymap, self.env["DISPLAY"]], check=True,
                       capture_output=True)
        # The first key that xdotool sends switches the server's keyboard to xdotool's input
        # device, and the server tells every client that the keyboard map has changed: openbox
        # then reloads its key bindings and misses a chord pressed meanwhile (Alt+F4). Send that
        # first key now, before any client listens.
        if shutil.which("xdotool"):
            _xdotool("keydown", _SHIFT, "keyup", _SHIFT)

        if self.wm:
            argv, env = WINDOW_MANAGERS[self.wm]
            require(argv[0], "xprop")
            self._spawn(argv, f"{self.wm}.log", env)
            # The window manager is ready once it has claimed the root window.
            wait_until(f"{self.wm} to manage the screen", lambda: "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
                text=True).stdout)

        if self.dbus:
            require("dbus-daemon")
            read, write = os.pipe()
            try:
                self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                             f"--print-address={write}"], "dbus.log", pass_fds=[write])
                os.close(write)
                write = None
                address = _read_line(read, "dbus-daemon")
            finally:
                os.close(read)
                if write is not None:
                    os.close(write)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

    def _stop(self):
        for child in reversed(self._children):
            if child.poll() is None:
                child.terminate()
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        self._children.clear()
        if self._saved is not None:
            for key, value in self._saved.items():
                if value is None:
                    os.environ.pop(key, None)
                else:
                    os.environ[key] = value
            self._saved = None
        if self._tmp:
            shutil.rmtree(self._tmp, ignore_errors=True)
            self._tmp = None


# --- X windows ---------------------------------------------------------------------------------


def visible_windows(name):
    """The visible top-level X windows whose name is exactly `name`."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def window_named(name, timeout=TIMEOUT):
    """Waits until a window named exactly `name` is mapped, and gives its X window id."""
    return wait_until(f'a window "{name}"', lambda: visible_windows(name), timeout)[0]


def activate(window):
    _xdotool("windowactivate", "--sync", window)


def input_focus():
    """The X window that holds the keyboard focus: where the server sends the keys."""
    return _xdotool("getwindowfocus").strip()


def active_window():
    """The window that the window manager names active (_NET_ACTIVE_WINDOW), or None."""
    root = subprocess.run(["xprop", "-root", "-notype", "_NET_ACTIVE_WINDOW"],
                          capture_output=True, text=True).stdout
    match = re.search(r"window id # (0x[0-9a-f]+)", root)
    return str(int(match.group(1), 16)) if match and int(match.group(1), 16) else None


def wait_for_focus(window, what, timeout=TIMEOUT):
    """Waits until `window` holds the keyboard focus and is the window manager's active one,
    without asking for either, as a person waits for a window that should come up focused."""
    try:
        wait_until(what, lambda: input_focus() == window and active_window() == window, timeout)
    except Failure:
        raise Failure(f"{what}: the focus is on {input_focus()}, the active window "
                      f"{active_window()}, not on {window}") from None


def outer_geometry(window):
    """x, y, width, height of the window's outer frame: the client's, widened by the extents
    that the window manager reports."""
    extents = output("xprop", "-id", window, "_NET_FRAME_EXTENTS")
    left, right, top, bottom = map(int, re.findall(r"\d+", extents.split("=", 1)[1]))
    info = output("xwininfo", "-id", window)

    def field(name):
        return int(re.search(rf"{name}:\s*(-?\d+)", info).group(1))

    return (field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
            field("Width") + left + right, field("Height") + top + bottom)


class Clipboard:
    """Owns an X selection ("clipboard", or "primary", which the middle button pastes), holding
    `text`, while it is open; as a letter's text stands there once a person has copied it."""

    def __init__(self, text, selection="clipboard"):
        require("xclip")
        self.owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection, "-i"],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.owner.stdin.write(text.encode())
        self.owner.stdin.close()
        wait_until(f"the {selection} selection to hold the text", lambda: subprocess.run(
            ["xclip", "-selection", selection, "-o"], capture_output=True,
            timeout=5).stdout.decode() == text)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.owner.terminate()
        self.owner.wait()


def screenshot(path):
    """The whole screen as an image file."""
    require("import")
    subprocess.run(["import", "-window", "root", path], check=True)


def expect_same_passport(saved, expected, name):
    """Fails unless a saved passport file's bytes are the expected ones, naming the first line of
    it that differs."""
    if saved == expected:
        return
    for number, (got, want) in enumerate(zip(saved.split(b"\r\n"), expected.split(b"\r\n")), 1):
        if got != want:
            raise Failure(f"line {number} of {name} is {got.decode('cp1251')!r}, "
                          f"not {want.decode('cp1251')!r}")
    raise Failure(f"{name} differs from the expected file in its length")


def output(*argv):
    """What a command prints; an error if it fails."""
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


# --- AT-SPI ------------------------------------------------------------------------------------


def atspi():
    """pyatspi, imported once the session bus is there (it connects when imported)."""
    try:
        import pyatspi
    except ImportError:
        raise Skip("python3-pyatspi is not installed") from None
    return pyatspi


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def find(root, predicate):
    return next((a for a in descendants(root) if predicate(a)), None)


def has_state(accessible, state):
    return accessible.getState().contains(state)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def center_of(accessible):
    x, y, width, height = accessible.queryComponent().getExtents(atspi().DESKTOP_COORDS)
    return x + width // 2, y + height // 2


class Program:
    """A program under test, started in `cwd` on the session, seen over AT-SPI (the session
    needs dbus=True) and driven by a person's keys and clicks. Controls are told apart by their
    AT-SPI object paths, which stay the same while the program runs."""

    def __init__(self, session, path, caption, cwd, args=()):
        if not session.dbus:
            raise Failure("a Program needs an XSession with dbus=True")
        pyatspi = atspi()
        self.caption = caption
        # Touching the registry starts the accessibility bus, which the program then finds.
        pyatspi.Registry.getDesktop(0).childCount
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([os.path.realpath(path), *args], cwd=cwd, env=env)
        self.keyboard = Keyboard()
        self.window = window_named(caption)
        self.app = wait_until("the program on the accessibility bus", self._application)
        self.frame = wait_until(f'the frame "{caption}" on the accessibility bus',
                                lambda: self.top_level(caption))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()

    def _application(self):
        for app in atspi().Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def top_level(self, name):
        return next((w for w in self.app if w is not None and w.name == name), None)

    def activate(self, window=None):
        """Activates the main window (or another of the program's windows) and waits until the
        window manager has given it the focus."""
        activate(window or self.window)

    def control(self, role, name):
        """The control of the main window with that role and accessible name."""
        return wait_until(f"the {role} {name!r}", lambda: find(
            self.frame, lambda a: a.getRole() == role and a.name == name))

    def focused(self):
        """The control that has the focus. Qt reports the tab of the page shown as focused
        wherever the focus is, so page tabs do not count; the tab strip does."""
        pyatspi = atspi()
        return find(self.frame, lambda a: a.getRole() != pyatspi.ROLE_PAGE_TAB
                    and has_state(a, pyatspi.STATE_FOCUSED))

    def move_focus(self, key):
        """Presses a key that moves the focus (Tab, ctrl+Tab...), waits until the focus has
        left the control that had it, and gives the control that has it now."""
        before = self.focused()
        self.keyboard.press(key)

        def moved():
            now = self.focused()
            return now if now is not None and (before is None or now.path != before.path) else None

        return wait_until(f"{key} to move the focus from {describe(before)}", moved)

    def type(self, control, text):
        """Types text on `control`, which has the focus, and waits until it holds what it held
        before followed by that text."""
        expected = text_of(control) + text
        self.keyboard.type(text)
        try:
            wait_until(f"{describe(control)} to read back", lambda: text_of(control) == expected)
        except Failure:
            raise Failure(f"{describe(control)} holds {text_of(control)!r}, not {expected!r}")

    def fill(self, steps):
        """Each step: the key, or the keys pressed in turn, that move the focus, then the text
        typed on the control that they reach; an empty text leaves that control as it is."""
        for keys, text in steps:
            for key in [keys] if isinstance(keys, str) else keys:
                control = self.move_focus(key)
            if text:
                self.type(control, text)

    def choose(self, role, name):
        """Clicks a radio button or check box and waits until it shows checked."""
        control = self.control(role, name)
        click_at(*center_of(control))
        wait_until(f"{name!r} to be checked",
                   lambda: has_state(control, atspi().STATE_CHECKED))
        return control

    def box_texts(self, caption):
        """The label texts of the program's box captioned `caption`, once it stands."""
        box = self.top_level(caption)
        if box is None:
            return None
        return [a.name for a in descendants(box) if a.getRole() == atspi().ROLE_LABEL]

    def expect_box(self, caption, text):
        """Waits for a box captioned `caption` that says `text`; gives its X window."""
        window = window_named(caption)
        texts = wait_until(f'the texts of "{caption}"', lambda: self.box_texts(caption))
        if text not in texts:
            raise Failure(f'the box "{caption}" says {texts}, not "{text}"')
        return window

    def close_box(self, caption, window):
        """Closes the box with Return, as its OK button is its default, once the box has taken
        the focus by itself: nothing here activates it, as no person would need to."""
        wait_for_focus(window, f'the box "{caption}" to take the focus')
        self.keyboard.press("Return")
        wait_until(f'the box "{caption}" to close', lambda: not visible_windows(caption))

    def expect_running(self):
        if self.process.poll() is not None:
            raise Failure(f"the program ended with exit code {self.process.returncode}")


def describe(accessible):
    if accessible is None:
        return "nothing"
    return f"{accessible.getRoleName()} {accessible.name!r}"


def expect_field(field, shown, notice):
    """Waits until the field shows `shown`, then fails unless it describes itself to screen
    readers with `notice`, the notice under it ("" for none)."""
    wait_until(f"{describe(field)} to show {shown!r}", lambda: text_of(field) == shown)
    if field.description != notice:
        raise Failure(f"{describe(field)} describes itself as {field.description!r}, "
                      f"not {notice!r}")
    print(f"ok   {describe(field)} shows {shown!r}" + (f", says {notice}" if notice else ""))


# --- The passport program ----------------------------------------------------------------------

CAPTION = "Электронный паспорт работы "
SAVE_BUTTON = "Записать файл с электронным паспортом работы"
REFUSAL_CAPTION = "Ошибка: не заполнено одно из обязательных полей"
SUCCESS_CAPTION = "Результат сохранения электронного паспорта работы"

# A complete passport as a teacher types it, page by page: (keys that move the focus there,
# text). Tab walks each page's focus sequence; Ctrl+Tab shows the next page and puts the focus on
# its first field.
PASSPORT_PAGE1 = [
    (["Tab"], "Модель ветряной мельницы"),  # Title, from the tab strip
    (["Tab"], "Действующая модель из дерева."),  # descr1
    (["Tab"], "Осмотреть модель."),  # descr2
    (["Tab", "Tab"], "ул. Школьная, 1"),  # techno stays empty; pubaddress
]
PASSPORT_PAGE2 = [(["Tab"], "Иванов"), (["Tab"], "Иван")]  # from rind: indf, indi
PASSPORT_PAGE3 = [
    (["ctrl+Tab"], "123456"),  # tchindex, the first stop of page 3
    (["Tab"], "Петрова"),  # tchf
    (["Tab"], "Мария"),  # tchi
    (["Tab"], "Ивановна"),  # tcho
    (["Tab"], "г. Энск, ул. Школьная, 1"),  # tchaddress
    (["Tab", "Tab", "Tab"], "учитель физики"),  # past tchphone and tchemail: tchjob
]
PASSPORT_PAGE4 = [
    (["ctrl+Tab"], "Средняя школа № 1"),  # schname
    (["Tab"], "Сидоров Сидор Сидорович"),  # schdir
    (["Tab"], "654321"),  # schindex
    (["Tab"], "г. Энск, ул. Садовая, 2"),  # schaddress
]


def fill_passport(program, identifier="550000", page1=PASSPORT_PAGE1):
    """From the tab strip of the form as it starts, types a complete individual work of section 3
    whose identifier is `identifier`; the focus ends on the identifier. `page1` may be empty when
    the test has typed page 1 itself, as far as its postal address."""
    pyatspi = atspi()
    program.fill(page1)
    program.choose(pyatspi.ROLE_RADIO_BUTTON, "Раздел фестиваля: 3. Техническое творчество")
    program.move_focus("ctrl+Tab")
    program.choose(pyatspi.ROLE_RADIO_BUTTON, "Тип работы: Индивидуальная")
    program.fill(PASSPORT_PAGE2 + PASSPORT_PAGE3 + PASSPORT_PAGE4)
    # Past schphone and schemail: the identifier.
    program.fill([(["Tab", "Tab", "Tab"], identifier)])


# --- As a command ------------------------------------------------------------------------------


def main(argv):
    parser = argparse.ArgumentParser(description="Runs a command on a private X server.")
    parser.add_argument("--no-wm", action="store_true", help="no window manager")
    parser.add_argument("--wm", choices=sorted(WINDOW_MANAGERS), default="openbox",
                        help="the window manager (openbox unless named)")
    parser.add_argument("--dbus", action="store_true", help="a D-Bus session too")
    parser.add_argument("--screen", default="1280x1024x24", help="screen size and depth")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args(argv)
    if not options.command:
        parser.error("no command")
    _exit_on_sigterm()
    try:
        with XSession(wm=not options.no_wm and options.wm, dbus=options.dbus,
                      screen=options.screen) as session:
            return subprocess.call(options.command, env=session._child_env())
    except Skip as skip:
        print(f"SKIP: {skip}", file=sys.stderr)
        return SKIPPED


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
