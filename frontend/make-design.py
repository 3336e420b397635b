#!/usr/bin/env python3
"""Makes the toolkit-neutral description of the passport form from its Qt Designer files.

The form is designed once, in form/form1.ui (the top band, the page control and page 1) and
form/page2.ui to page4.ui (the later pages, whose root widgets are the pages of form1.ui). The
Qt form is built from them by uic; every other front end is built from the table that this
script writes, so that no control is described twice. The window's frame comes from the
header that the Qt form is built with.

    make-design.py OUTPUT.cpp FRAME_HEADER FORM.ui [PAGE.ui...]

The table lists the controls parents first, each parent's children in the order of the .ui
file (reading order). Each control's tab order is its place among its parent's focusable
children, in the order that the .ui files' tab stops give: a container (a page, a panel) takes
the place of its first stop.
"""

import re
import sys
import xml.etree.ElementTree as ET

KINDS = {
    "QLineEdit": "Edit",
    "QPlainTextEdit": "Memo",
    "QRadioButton": "Radio",
    "QCheckBox": "Check",
    "QPushButton": "Button",
    "QTabWidget": "Pages",
}
FONTS = {None: "Window", "heading": "Heading", "item": "Item", "red item": "RedItem"}
# Kinds that take the keyboard focus themselves; the page control's stop is its tab strip.
STOPS = {"Edit", "Memo", "Radio", "Check", "Button", "Pages"}


class DesignError(Exception):
    pass


class Control:
    def __init__(self, name, kind, parent):
        self.name = name
        self.kind = kind
        self.parent = parent
        self.children = []
        self.place = (0, 0, 0, 0)
        self.text = ""
        self.font = "Window"
        self.names = None
        self.tab = -1


def prop(widget, name):
    """The value element of a widget's property, or None."""
    for p in widget.findall("property"):
        if p.get("name") == name:
            return p[0] if len(p) else None
    return None


def kind_of(widget, parent):
    cls = widget.get("class")
    if cls in KINDS:
        return KINDS[cls]
    if cls == "QLabel":
        # The banner is the one label without text: it shows a picture.
        return "Label" if prop(widget, "text") is not None else "Image"
    if cls == "QFrame":
        shape = prop(widget, "frameShape")
        if shape is not None and shape.text == "QFrame::Panel":
            return "Panel"
    if cls == "QWidget" and parent is not None and parent.kind == "Pages":
        return "Page"
    raise DesignError(f"{widget.get('name')}: no kind for a {cls}")


def read_widget(widget, parent, controls, by_name):
    name = widget.get("name")
    if name in by_name:
        raise DesignError(f"{name} is designed twice")
    control = Control(name, kind_of(widget, parent), parent)
    by_name[name] = control
    controls.append(control)
    if parent is not None:
        parent.children.append(control)
    fill(control, widget)
    for child in widget.findall("widget"):
        read_widget(child, control, controls, by_name)
    return control


def fill(control, widget):
    rect = prop(widget, "geometry")
    if rect is not None:
        control.place = tuple(int(rect.find(k).text) for k in ("x", "y", "width", "height"))
    text = prop(widget, "text")
    if text is not None:
        control.text = text.text or ""
    for attribute in widget.findall("attribute"):
        if attribute.get("name") == "title":
            control.text = attribute[0].text or ""
    role = prop(widget, "fontRole")
    role = role.text if role is not None else None
    if role not in FONTS:
        raise DesignError(f"{control.name}: unknown font role {role}")
    control.font = FONTS[role]
    buddy = prop(widget, "buddy")
    if buddy is not None:
        control.names = buddy.text


def read_files(form_file, page_files):
    controls, by_name, stops = [], {}, []
    root = ET.parse(form_file).getroot()
    top = root.find("widget")
    # The root widget is the window's client area, which is no control of its own.
    window = Control(top.get("name"), "Window", None)
    window.place = tuple(int(prop(top, "geometry").find(k).text) for k in ("x", "y", "width",
                                                                          "height"))
    window.text = prop(top, "windowTitle").text if prop(top, "windowTitle") is not None else ""
    for child in top.findall("widget"):
        read_widget(child, None, controls, by_name)
    stops += [s.text for s in root.iter("tabstop")]

    for page_file in page_files:
        page_root = ET.parse(page_file).getroot()
        page_widget = page_root.find("widget")
        page = by_name.get(page_widget.get("name"))
        if page is None or page.kind != "Page":
            raise DesignError(f"{page_file}: {page_widget.get('name')} is no page of the form")
        for child in page_widget.findall("widget"):
            read_widget(child, page, controls, by_name)
        stops += [s.text for s in page_root.iter("tabstop")]
    return window, controls, by_name, stops


def order_tabs(controls, by_name, stops):
    rank = {}
    for position, name in enumerate(stops):
        if name not in by_name:
            raise DesignError(f"tab stop {name} is no control")
        rank.setdefault(name, position)

    def first_stop(control):
        own = [rank[control.name]] if control.name in rank else []
        return min(own + [first_stop(c) for c in control.children if first_stop(c) is not None],
                   default=None)

    parents = [None] + [c for c in controls if c.children]
    for parent in parents:
        siblings = [c for c in controls if c.parent is parent]
        if parent is not None and parent.kind == "Pages":
            # Pages stand in their page control's order.
            for index, page in enumerate(siblings):
                page.tab = index
            continue
        focusable = [c for c in siblings
                     if (c.kind in STOPS and c.name in rank) or
                     (c.kind in ("Page", "Panel") and first_stop(c) is not None)]
        for control in siblings:
            if control.kind in STOPS and control.name not in rank:
                raise DesignError(f"{control.name} takes the focus but has no tab stop")
        for index, control in enumerate(sorted(focusable, key=first_stop)):
            control.tab = index


def frame_of(header):
    source = open(header, encoding="utf-8").read()
    values = []
    for name in ("FrameLeft", "FrameTop", "FrameWidth", "FrameHeight"):
        found = re.search(rf"k{name} = ([0-9]+);", source)
        if not found:
            raise DesignError(f"{header} defines no k{name}")
        values.append(int(found.group(1)))
    return values


def cpp_text(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 0x20:
            out.append(f"\\x{ord(ch):02x}")
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def write(output, sources, window, controls, frame):
    index = {id(c): i for i, c in enumerate(controls)}
    by_name = {c.name: c for c in controls}
    lines = [
        "// Made by frontend/make-design.py from " + ", ".join(sources) + " when the program",
        "// is built: the passport form's controls as designed. Edit the .ui files, not this.",
        '#include "frontend/design.h"',
        "",
        "namespace frontend {",
        "",
        "namespace {",
        "",
        "// clang-format off",
        "constexpr Control kControls[] = {",
        "    // name, kind, parent, {left, top, width, height}, text, font, tab order, names",
    ]
    for c in controls:
        parent = index[id(c.parent)] if c.parent is not None else -1
        names = index[id(by_name[c.names])] if c.names else -1
        place = ", ".join(str(v) for v in c.place)
        lines.append(f'    {{"{c.name}", Kind::{c.kind}, {parent}, {{{place}}}, {cpp_text(c.text)}, '
                     f"Font::{c.font}, {c.tab}, {names}}},")
    lines += [
        "};",
        "// clang-format on",
        "",
        "} // namespace",
        "",
        "const Window kWindow = {",
        f"    {cpp_text(window.text)},",
        "    {" + ", ".join(str(v) for v in frame) + "},",
        f"    {window.place[2]},",
        f"    {window.place[3]},",
        "};",
        "",
        "std::span<const Control> DesignedControls()",
        "{",
        "    return kControls;",
        "}",
        "",
        "} // namespace frontend",
        "",
    ]
    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def main(argv):
    if len(argv) < 4:
        print("usage: make-design.py OUTPUT.cpp FRAME_HEADER FORM.ui [PAGE.ui...]",
              file=sys.stderr)
        return 2
    output, header, form_file, page_files = argv[1], argv[2], argv[3], argv[4:]
    try:
        window, controls, by_name, stops = read_files(form_file, page_files)
        for c in controls:
            if c.names is not None and c.names not in by_name:
                raise DesignError(f"{c.name} names {c.names}, which is no control")
        order_tabs(controls, by_name, stops)
        if not window.text:
            raise DesignError(f"{form_file}: the window has no windowTitle")
        sources = [p.rsplit("/", 1)[-1] for p in [form_file] + page_files]
        write(output, sources, window, controls, frame_of(header))
    except (DesignError, ET.ParseError, OSError) as error:
        print(f"make-design.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
