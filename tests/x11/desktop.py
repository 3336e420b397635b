"""A person at the private test display (tests/x11/with-x.sh): keys pressed and held as people
press them, the mouse, the clipboard, windows waited for by their state, and controls read over
AT-SPI as a screen reader reads them.

Every wait polls a state; its limit only keeps a broken run from hanging.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

HOLD = 0.08  # how long a person holds a key or a mouse button, in seconds


class Failure(Exception):
    pass


def skip_unless(*tools, modules=()):
    """Exits 77, which CTest counts as skipped, when a tool or a Python module is missing."""
    for tool in tools:
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed", file=sys.stderr)
            sys.exit(77)
    for module in modules:
        try:
            __import__(module)
        except ImportError:
            print(f"SKIP: the Python module {module} is not installed", file=sys.stderr)
            sys.exit(77)


def run_in_scratch(test):
    """Runs test(work) with a scratch directory `work`; gives the exit code, 1 after a failure,
    which it reports."""
    with tempfile.TemporaryDirectory() as work:
        try:
            test(pathlib.Path(work))
        except (Failure, subprocess.SubprocessError) as failure:
            print(f"FAIL {failure}", file=sys.stderr)
            return 1
    return 0


def wait_until(what, probe, timeout=20.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            result = probe()
        except Exception:  # a tree or a window that changes while it is read
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.02)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


# --- The keyboard and the mouse.

def press(*keys, hold=HOLD):
    """Presses each key (or chord, "ctrl+v") in turn: down, held, up."""
    for key in keys:
        xdotool("keydown", key)
        time.sleep(hold)
        xdotool("keyup", key)


def tap(key):
    """A press and release with nothing between them, as no person can."""
    xdotool("key", key)


def type_text(text):
    """Types each character with a key of the keyboard's layouts, held for HOLD."""
    # xdotool holds each key for half the delay and waits the other half.
    xdotool("type", "--delay", str(int(HOLD * 2000)), "--", text)


def use_layouts(layouts, variants=""):
    """Keyboard layouts to type with: xdotool types a character through the keys that they
    have; one missing would be remapped on the fly, which loses letters now and then."""
    subprocess.run(["setxkbmap", "-layout", layouts, "-variant", variants], check=True)


def click(x, y, button=1, hold=HOLD):
    xdotool("mousemove", "--sync", str(x), str(y))
    xdotool("mousedown", str(button))
    time.sleep(hold)
    xdotool("mouseup", str(button))


class Clipboard:
    """Owns an X selection ("clipboard" or "primary") holding `text` while it is open."""

    def __init__(self, text, selection="clipboard"):
        self.selection = selection
        self.owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection, "-i"],
                                      stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
        self.owner.stdin.write(text.encode())
        self.owner.stdin.close()
        wait_until(f"the {selection} selection to hold the text", lambda: self.read() == text)

    def read(self):
        return subprocess.run(["xclip", "-selection", self.selection, "-o"],
                              capture_output=True, timeout=5).stdout.decode()

    def close(self):
        self.owner.terminate()
        self.owner.wait()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


# --- Windows.

def windows(name):
    """The visible X windows named exactly `name`."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def wait_for_window(name, timeout=20.0):
    return wait_until(f'a window "{name}"', lambda: windows(name), timeout)[0]


def wait_until_gone(name):
    wait_until(f'the window "{name}" to close', lambda: not windows(name))


def input_focus():
    """The X window that has the keyboard focus."""
    return xdotool("getwindowfocus").strip()


def frame_geometry(window):
    """The window's outer frame on the screen: x, y, width, height, window manager's frame
    included."""
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
    field = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        field[key] = value.strip()
    extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
                             capture_output=True, text=True).stdout
    left, right, top, bottom = (int(n) for n in extents.split("=")[1].split(","))
    x = int(field["Absolute upper-left X"]) - left
    y = int(field["Absolute upper-left Y"]) - top
    return (x, y, int(field["Width"]) + left + right, int(field["Height"]) + top + bottom)


def screen_size():
    dimensions = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    for line in dimensions.splitlines():
        if "dimensions:" in line:
            width, height = line.split()[1].split("x")
            return int(width), int(height)
    raise Failure("xdpyinfo names no screen size")


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)


def pixels(path, points):
    """The colours ("#RRGGBB") of a screenshot at the given (x, y) points."""
    args = []
    for x, y in points:
        args += ["(", path, "-crop", f"1x1+{x}+{y}", "+repage", ")"]
    out = subprocess.run(["convert", *args, "-append", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    return [line.split()[2] for line in out.splitlines() if not line.startswith("#")]


# --- AT-SPI. The program must run with accessibility on (start()), inside a D-Bus session
# (tests/e2e/run-accessible.sh).

def start(program, cwd, args=()):
    """Starts the program in `cwd`, visible over AT-SPI."""
    import pyatspi

    # Touching the registry first starts the accessibility bus, which the program then finds.
    pyatspi.Registry.getDesktop(0).childCount
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return subprocess.Popen([program, *args], cwd=cwd, env=env)


def application(pid):
    import pyatspi

    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    """The first control under `root` with this role and name, or None."""
    for accessible in descendants(root):
        if accessible.getRole() == role and accessible.name == name:
            return accessible
    return None


def wait_for(root, role, name):
    return wait_until(f'"{name}" on the accessibility bus', lambda: find(root, role, name))


def has_focus(accessible):
    import pyatspi

    return accessible.getState().contains(pyatspi.STATE_FOCUSED)


def wait_for_focus(root, role, name):
    """Waits until the control with this role and name has the keyboard focus."""
    return wait_until(f'the focus on "{name}"',
                      lambda: (lambda a: a if a is not None and has_focus(a) else None)(
                          find(root, role, name)))


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def is_checked(accessible):
    import pyatspi

    return accessible.getState().contains(pyatspi.STATE_CHECKED)


def extents(accessible):
    """x, y, width, height on the screen."""
    import pyatspi

    return tuple(accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
