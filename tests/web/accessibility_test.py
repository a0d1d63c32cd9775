#!/usr/bin/python3
# The quiz's page as a screen reader gets it: the browser's accessibility tree, read in Chromium
# through the DevTools protocol (the tree that screen readers read) and, with --engine atspi, in
# WebKitGTK through AT-SPI beside the desktop program's own tree, on a private accessibility bus.
# The page is driven by keys (the menu bar's among them) and by a screen reader's clicks on its
# elements. Prints one "ok: " or "FAILED: " line per case; exits 1 when one failed.
# Usage: accessibility_test.py --engine chromium --page FOLDER --teacher-list FILE
#        dbus-run-session -- xvfb-run -a accessibility_test.py --engine atspi --page FOLDER
#            --teacher-list FILE --desktop-program tavr2
import collections
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import CaseFailed, expect, wait_or_fail  # noqa: E402

webpage = page_test.webpage
CAPTION = page_test.CAPTION
TEACHER_LIST = page_test.TEACHER_LIST
WRONG_ANSWER = page_test.WRONG_ANSWER
STEP_SECONDS = page_test.STEP_SECONDS
WINDOW_APPEARS_SECONDS = page_test.WINDOW_APPEARS_SECONDS

# The kinds of control, each with its role on the desktop through AT-SPI, in Chromium's tree and
# in WebKitGTK's through AT-SPI.
ROLES = {
    "window": ("frame", "region", "landmark"),
    "menubar": ("menu bar", "menubar", "menu bar"),
    "menuitem": ("menu item", "menuitem", "menu item"),
    "label": ("label", "StaticText", "section"),
    "field": ("text", "textbox", "entry"),
    "table": ("table", "grid", "table"),
    "cell": ("table cell", "gridcell", "table cell"),
    "button": ("push button", "button", "push button"),
    "combo": ("combo box", "combobox", "combo box"),
    "item": ("list item", "option", "option"),
}
DESKTOP, CHROMIUM, WEBKIT = range(3)

# The window's controls as a screen reader finds them, with the accessible names that the
# desktop gives them: the one table for the desktop and the page. After start-up, in the
# townships' mode:
START = [
    ("window", CAPTION),
    ("menubar", ""),
    ("menuitem", "Quiz"),
    ("menuitem", "Hëllef"),
    ("label", page_test.TITLE),
    ("label", "Fro"),
    ("label", "Uertschaft"),
    ("field", "Uertschaft"),
    ("label", "Gemeng"),
    ("field", "Gemeng"),
    ("label", "Bewertung:"),
    ("table", "Bewertung"),
    ("cell", "Froen"), ("cell", ""),
    ("cell", "Richteg"), ("cell", ""),
    ("cell", "Falsch"), ("cell", ""),
    ("cell", "Succès"), ("cell", ""),
    ("field", "Bewertung"),
    ("button", "é"),
    ("button", "ë"),
    ("button", "ä"),
    ("button", "ö"),
    ("button", "ü"),
    ("button", "Start"),
]
# What changes with the other modes, by the menu item that selects each.
MODES = {
    "Däitsche/franséische Numm": {
        "gone": [("label", "Gemeng"), ("field", "Gemeng")],
        "added": [("label", "Däitsche Numm"), ("field", "Däitsche Numm"),
                  ("label", "Franséische Numm"), ("field", "Franséische Numm")],
    },
    "Lëtzebuerger Numm": {
        "gone": [("label", "Gemeng"), ("field", "Gemeng")],
        "added": [("label", "Lëtzebuerger Numm"), ("field", "Lëtzebuerger Numm"), ("field", "Uertschaft")],
    },
    "Landesdeel (Wahlbezierk)": {
        "gone": [("label", "Gemeng"), ("field", "Gemeng")],
        "added": [("label", "Landesdeel"), ("combo", "Landesdeel")],
    },
}
QUIZ_ITEMS = ["Lëtzebuerger Numm", "Däitsche/franséische Numm", "Numm vun der Gemeng", "Numm vum Kanton",
              "Landesdeel (Wahlbezierk)", "Verloossen"]
REGIONS = ["Norden", "Osten", "Süden", "Zentrum"]
ABOUT_CAPTION = 'Iwwer "Tavrin2"'
END_CAPTION = "Uertschafte Quiz"


def names_after(mode):
    """The table's controls in a mode other than the start's."""
    counts = collections.Counter(START)
    # The title names the mode as its menu item does.
    counts.subtract(MODES[mode]["gone"] + [("label", page_test.TITLE)])
    counts.update(MODES[mode]["added"] + [("label", f"Uertschafte Quiz: {mode}.")])
    return sorted(counts.elements())


def differences(wanted, found):
    """What the tree lacks and what it has besides, of the kinds that the table lists."""
    wanted, found = collections.Counter(wanted), collections.Counter(found)
    missing, extra = wanted - found, found - wanted
    return (f"missing {sorted(missing.elements())}" if missing else "") + \
        (f" extra {sorted(extra.elements())}" if extra else "")


class Node:
    def __init__(self, role, name, value=None, props=None, description=None):
        self.role, self.name, self.value = role, name, value
        self.props = props or {}
        self.description = description
        self.children = []
        self.parent = None

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def __repr__(self):
        return f"{self.role} {self.name!r}" + (f" = {self.value!r}" if self.value else "")


# Chromium: the tree through the DevTools protocol.

def chromium_tree(driver):
    """The page's accessibility tree without the nodes that Chromium ignores (their children
    stand in their place)."""
    driver.execute_cdp_cmd("Accessibility.enable", {})
    nodes = {n["nodeId"]: n for n in driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]}

    def build(raw, parent):
        made = []
        if raw.get("ignored"):
            for child in raw.get("childIds", []):
                if child in nodes:
                    made += build(nodes[child], parent)
            return made
        props = {p["name"]: p["value"].get("value") for p in raw.get("properties", [])}
        node = Node(raw["role"]["value"], raw.get("name", {}).get("value", ""),
                    raw.get("value", {}).get("value"), props, raw.get("description", {}).get("value"))
        node.parent = parent
        for child in raw.get("childIds", []):
            if child in nodes:
                node.children += build(nodes[child], node)
        return [node]
    root = next(n for n in nodes.values() if n["role"]["value"] == "RootWebArea")
    return build(root, None)[0]


def is_text_of(node, box_roles=("region", "dialog", "alertdialog")):
    """Whether a text is a label of its own (an element of its own in a window or box), not the
    caption of a button or the text of a cell."""
    holder = node.parent
    return holder is not None and holder.role == "generic" and holder.parent is not None and \
        holder.parent.role in box_roles


def texts_in(box):
    return [n.name for n in find(box, "StaticText") if is_text_of(n) and n.parent.parent is box]


def chromium_kinds(root):
    """The tree's controls as (kind, name); a label is a text of its own inside a window or box."""
    kind_of = {roles[CHROMIUM]: kind for kind, roles in ROLES.items()}
    found = []
    for node in root.walk():
        kind = kind_of.get(node.role)
        if kind == "label" and not is_text_of(node):
            continue
        # A pick list's items are the combo box's; the table lists only the items shown.
        if kind == "item" and node.parent and node.parent.role in ("combobox", "MenuListPopup"):
            continue
        if kind:
            found.append((kind, node.name))
    return found


class Page:
    """The page in Chromium, read through its accessibility tree."""

    def __init__(self, session):
        self.session = session
        self.driver = session.driver
        self.last = None

    def tree(self):
        self.last = chromium_tree(self.driver)
        return self.last

    def seen(self):
        return "\n".join("  " * depth(node) + repr(node) for node in self.last.walk()) if self.last else "nothing"

    def wait(self, what, probe, seconds=STEP_SECONDS, why=None):
        """Waits until probe(tree) gives something true; fails with why(tree), or the whole
        tree, as seen last."""
        wait_or_fail(what, seconds, lambda: probe(self.tree()),
                     lambda: f"{what}: not within {seconds} s; " +
                     (why(self.last) if why else f"the tree:\n{self.seen()}"), interval=0.2)
        return self.last

    def wait_controls(self, what, wanted, also=lambda root: True):
        """Waits until the tree's controls are the wanted ones."""
        return self.wait(what, lambda root: also(root) and not differences(wanted, chromium_kinds(root)),
                         why=lambda root: differences(wanted, chromium_kinds(root)) or f"the tree:\n{self.seen()}")

    def keys(self, *keys):
        webpage.type_keys(self.driver, "".join(keys))

    def click(self, role, name):
        """A screen reader's click on an element: the activation of its node, not a mouse
        click at a point of the canvas."""
        clicked = self.driver.execute_script(
            "const [role, name] = arguments;"
            "const tags = {button: 'button', input: 'textbox', select: 'combobox'};"
            "for (const e of document.querySelectorAll('canvas [data-tavr2-id]')) {"
            "  const r = e.getAttribute('role') || tags[e.tagName.toLowerCase()];"
            "  const n = e.getAttribute('aria-label') || e.textContent;"
            "  if (r === role && n === name) { e.click(); return true; } }"
            "return false;", role, name)
        expect(clicked, f"the page has no {role} {name!r} to click; it has " + str(self.driver.execute_script(
            "return [...document.querySelectorAll('canvas input')].map(e => e.outerHTML)")))


def depth(node):
    count = 0
    while node.parent:
        node, count = node.parent, count + 1
    return count


def find(root, role, name=None):
    return [n for n in root.walk() if n.role == role and (name is None or n.name == name)]


def one(root, role, name):
    found = find(root, role, name)
    return found[0] if len(found) == 1 else None


def has_label(root, text):
    return any(is_text_of(n) for n in find(root, "StaticText", text))


def focused(root):
    found = [n for n in root.walk() if n.props.get("focused") and n.role != "RootWebArea"]
    return found[-1] if found else None


def focus_is(role, name):
    return lambda root: (focused(root) and focused(root).role == role and focused(root).name == name)


def announced(root):
    """The lines of the live region, which a screen reader reads out as they come."""
    regions = find(root, "status")
    return [n.name for n in regions[0].walk() if n.role == "StaticText"] if regions else []


def score(root):
    """The grid's rows as (title, figure)."""
    grid = one(root, "grid", "Bewertung")
    if not grid:
        return None
    return [tuple(c.name.strip() for c in row.children if c.role == "gridcell") for row in find(grid, "row")]


def field_value(root, name):
    """The text in the window's field; Qt's own input, which holds the on-screen keyboard, may
    carry the field's name too, but none of its text."""
    window = one(root, "region", CAPTION)
    node = window and one(window, "textbox", name)
    return None if node is None else (node.value or "")


def open_page(session):
    page = Page(session)
    page.wait("the window in the tree", lambda root: one(root, "region", CAPTION), WINDOW_APPEARS_SECONDS)
    return page


def check_start(page):
    root = page.wait_controls("the window's controls", START)
    expect(not one(root, "textbox", "Franséische Numm"), "the hidden French name's field is in the tree")
    return root


def case_keyboard_run(session):
    """A whole run on the teacher's list of two, by keys alone, read from the tree after each step."""
    page = open_page(session)
    root = check_start(page)
    expect(focus_is("button", "Start")(root), f"the focus is on {focused(root)}, not on Start")
    expect(announced(root) == [], f"the page announces {announced(root)} before any change")
    start_disabled = one(root, "button", "Start").props.get("disabled")
    expect(not start_disabled, "Start is marked disabled at start-up")
    # The townships' mode chosen anew from the menu, by its keys.
    open_menu_by_keys(page, webpage.Keys.F10, webpage.Keys.DOWN, "Quiz")
    walk_down_to(page, "Numm vun der Gemeng", 1)
    page.keys(webpage.Keys.ENTER)
    page.wait("the menu closed, the focus back on Start", lambda root: not find(root, "menu") and
              focus_is("button", "Start")(root))

    answered = []
    for number, right in ((1, True), (2, False)):
        page.keys(webpage.Keys.SPACE)
        root = page.wait(f"question {number}", lambda root: focus_is("textbox", "Gemeng")(root) and
                         has_label(root, f"Fro{number}") and field_value(root, "Uertschaft"))
        asked = field_value(root, "Uertschaft")
        expect(asked in TEACHER_LIST and asked not in answered, f"question {number} asks {asked!r}")
        answered.append(asked)
        expect(one(root, "button", "Äntwert"), "the question button is not named Äntwert")
        page.wait("the new question announced",
                  lambda root: announced(root) == [f"Fro{number}", f"Uertschaft: {asked}"])
        typed = TEACHER_LIST[asked] if right else WRONG_ANSWER
        page.keys(typed)
        page.wait("the typed answer in its field", lambda root: field_value(root, "Gemeng") == typed)
        if number == 1:
            # The menu bar from the answer field and back leaves its text alone.
            page.keys(webpage.Keys.F10)
            page.wait("the menu bar's Quiz focused", focus_is("menuitem", "Quiz"))
            page.keys(webpage.Keys.ESCAPE)
            page.wait("the focus back in the answer", lambda root: focus_is("textbox", "Gemeng")(root) and
                      field_value(root, "Gemeng") == typed)
        # Tab from the answer goes back to the button.
        page.keys(webpage.Keys.TAB)
        page.wait("the focus on Äntwert", focus_is("button", "Äntwert"))
        page.keys(webpage.Keys.SPACE)
        verdict = "Dat ass richteg!" if right else f"Falsch! Richteg ass: {TEACHER_LIST[asked]}"
        figures = [("Froen", "1"), ("Richteg", "1"), ("Falsch", "0"), ("Succès", "100%")] if right else \
            [("Froen", "2"), ("Richteg", "1"), ("Falsch", "1"), ("Succès", "50%")]
        root = page.wait("the verdict and the score", lambda root: field_value(root, "Bewertung") == verdict and
                         score(root) == figures)
        expect(focus_is("button", "Fro")(root), f"after the verdict the focus is on {focused(root)}, not on Fro")
        spoken = [f"Bewertung: {verdict}"] + [f"{title} {figure}" for title, figure in figures]
        page.wait("the verdict and the score announced", lambda root: announced(root) == spoken)

    # Every locality asked: the box that ends the run, its text and button, OK focused.
    page.keys(webpage.Keys.SPACE)
    root = page.wait("the end-of-run box", lambda root: one(root, "dialog", END_CAPTION) and
                     focus_is("button", "OK")(root))
    box = one(root, "dialog", END_CAPTION)
    expect(box.props.get("modal") is True, "the end-of-run box is not modal")
    expect(box.description == page_test.END_OF_RUN, f"the box is described as {box.description!r}")
    expect(texts_in(box) == [page_test.END_OF_RUN], f"the box's texts: {texts_in(box)}")
    expect([n.name for n in find(box, "button")] == ["OK"], f"the box's buttons: {find(box, 'button')}")
    page.keys(webpage.Keys.ENTER)
    root = page.wait("the box gone, Start disabled", lambda root: not find(root, "dialog") and
                     one(root, "button", "Start") and one(root, "button", "Start").props.get("disabled"))
    expect(score(root)[3] == ("Succès", "50%"), f"the score after the run: {score(root)}")
    session.check_console()


def menu_open(entry):
    return lambda root: len(find(root, "menu")) == 1 and one(root, "menuitem", entry).props.get("expanded") is True


def open_menu_by_keys(page, bar_key, open_key, entry):
    """The menu bar opened for the keyboard, its entry's node focused, then the entry's menu
    dropped with its first item focused."""
    page.keys(bar_key)
    page.wait("the menu bar's Quiz focused", lambda root: focus_is("menuitem", "Quiz")(root) and not find(root, "menu"))
    while focused(page.last).name != entry:
        page.keys(webpage.Keys.RIGHT)
        page.wait(f"the menu bar's {entry} focused", focus_is("menuitem", entry))
    page.keys(open_key)
    return page.wait(f"the menu {entry} open, its first item focused",
                     lambda root: menu_open(entry)(root) and focused(root).name == QUIZ_ITEMS[0])


def walk_down_to(page, item, first):
    """Down through the open menu Quiz to the item; the first Down lands on the item at index
    first (0 while no item is focused, 1 with the first one focused)."""
    for step in range(first, QUIZ_ITEMS.index(item) + 1):
        page.keys(webpage.Keys.DOWN)
        page.wait(f"the focus on {QUIZ_ITEMS[step]}", focus_is("menuitem", QUIZ_ITEMS[step]))


# How each mode's menu is opened: a screen reader's click on the entry (no item focused), or the
# keys that open the menu bar and drop its menu (the first item focused).
MENU_WAYS = {
    "Däitsche/franséische Numm": "click",
    "Lëtzebuerger Numm": (webpage.Keys.F10, webpage.Keys.DOWN),
    "Landesdeel (Wahlbezierk)": (webpage.Keys.ALT, webpage.Keys.ENTER),
}


def case_menus_and_modes(session):
    """The menu Quiz opened by a screen reader's click and by the menu bar's keys, and walked
    with the keys; each mode shows its own fields, and the hidden ones are not in the tree."""
    page = open_page(session)
    check_start(page)
    for item, changes in MODES.items():
        way = MENU_WAYS[item]
        if way == "click":
            page.click("menuitem", "Quiz")
            root = page.wait("the menu Quiz open", menu_open("Quiz"))
            first = 0
        else:
            root = open_menu_by_keys(page, *way, "Quiz")
            first = 1
        items = [n.name for n in find(find(root, "menu")[0], "menuitem")]
        expect(items == QUIZ_ITEMS, f"the menu Quiz holds {items}")
        # Down to the item, Enter on it.
        walk_down_to(page, item, first)
        page.keys(webpage.Keys.ENTER)
        wanted = names_after(item)
        root = page.wait_controls(f"the controls of {item}", wanted, lambda root: not find(root, "menu"))
        if "combo" in dict(changes["added"]):
            combo = one(root, "combobox", "Landesdeel")
            options = [n.name for n in combo.walk() if n.role in ("option", "MenuListOption")]
            expect(options == REGIONS, f"the pick list holds {options}")
        if item != "Däitsche/franséische Numm":
            expect(not one(root, "textbox", "Franséische Numm"), f"the French name's field shows in {item}")
    session.check_console()


def case_about(session):
    """The menu bar walked by its keys: Right and Left along its entries, Down into a menu,
    Escape out of it and out of the bar, the focus back on Start; then About by the keys."""
    page = open_page(session)
    check_start(page)
    page.keys(webpage.Keys.F10)
    page.wait("the menu bar's Quiz focused", focus_is("menuitem", "Quiz"))
    for key, entry in ((webpage.Keys.RIGHT, "Hëllef"), (webpage.Keys.LEFT, "Quiz"), (webpage.Keys.RIGHT, "Hëllef")):
        page.keys(key)
        page.wait(f"the menu bar's {entry} focused", lambda root: focus_is("menuitem", entry)(root) and
                  one(root, "menuitem", entry).props.get("expanded") is False)
    page.keys(webpage.Keys.DOWN)
    page.wait("the menu Hëllef open, Iwwer focused", lambda root: menu_open("Hëllef")(root) and
              focus_is("menuitem", "Iwwer")(root))
    page.keys(webpage.Keys.ESCAPE)
    page.wait("the menu closed, Hëllef focused", lambda root: not find(root, "menu") and
              focus_is("menuitem", "Hëllef")(root))
    page.keys(webpage.Keys.ESCAPE)
    page.wait("the menu bar left, the focus back on Start", focus_is("button", "Start"))
    page.keys(webpage.Keys.ALT)
    page.wait("the menu bar's Quiz focused", focus_is("menuitem", "Quiz"))
    page.keys(webpage.Keys.RIGHT, webpage.Keys.ENTER)
    page.wait("the menu Hëllef open, Iwwer focused", lambda root: menu_open("Hëllef")(root) and
              [n.name for n in find(find(root, "menu")[0], "menuitem")] == ["Iwwer"] and
              focus_is("menuitem", "Iwwer")(root))
    page.keys(webpage.Keys.ENTER)
    root = page.wait("the About box", lambda root: one(root, "dialog", ABOUT_CAPTION) and focus_is("button", "OK")(root))
    box = one(root, "dialog", ABOUT_CAPTION)
    texts = " ".join(texts_in(box))
    expect("Errode vum lëtzebuerger oder däitschen a franséische Numm" in texts, f"the About box says {texts!r}")
    expect(box.description and "Versioun" in box.description, f"the About box is described as {box.description!r}")
    page.keys(webpage.Keys.ENTER)
    page.wait("the box gone, the focus back on Start", lambda root: not find(root, "dialog") and
              focus_is("button", "Start")(root), why=lambda root: f"the focus is on {focused(root)}, the page's on " +
              session.driver.execute_script("return document.activeElement.outerHTML"))
    session.check_console()


def case_error_box(session):
    """No tavr2.dat: the error box as an alert dialog, before the window; OK goes on to it."""
    page = Page(session)
    root = page.wait("the error box", lambda root: one(root, "alertdialog", "tavr2") and focus_is("button", "OK")(root),
                     WINDOW_APPEARS_SECONDS)
    box = one(root, "alertdialog", "tavr2")
    expect(box.description and box.description.startswith("File not found."),
           f"the error box is described as {box.description!r}")
    expect([n.name for n in find(box, "button")] == ["OK", "Abort"], f"the error box's buttons: {find(box, 'button')}")
    expect(not one(root, "region", CAPTION), "the window is in the tree before the error box is answered")
    page.keys(webpage.Keys.ENTER)
    root = page.wait("the window after OK", lambda root: not find(root, "alertdialog") and
                     one(root, "region", CAPTION) and has_label(root, "Fro:"))
    session.check_console()


def active_text_input(driver):
    return driver.execute_script(
        "const e = document.activeElement;"
        "return e && e.tagName === 'INPUT' && e.type === 'text' && e.inputMode !== 'none' ? e.outerHTML : null;")


def case_touch(session):
    """On a touch screen a tap on a field, and a screen reader's double-tap (its click on the
    field's element), focus a text input that brings up the keyboard."""
    window = session.open_window()
    page = Page(session)
    x, y, w, h = window.box("btQuestion")
    webpage.tap_at(session.driver, x + w / 2, y + h / 2)
    page.wait("the first question", lambda root: one(root, "button", "Äntwert"))
    x, y, w, h = window.box("edLocal1")
    webpage.tap_at(session.driver, x + w / 2, y + h / 2)
    wait_or_fail("a text input focused after the tap", STEP_SECONDS, lambda: active_text_input(session.driver),
                 lambda: f"after the tap the focus is on {session.driver.execute_script('return document.activeElement.outerHTML')}")
    # The page's focus leaves the field, then the screen reader's double-tap brings it back.
    webpage.tap_at(session.driver, *[v + d / 2 for v, d in zip(window.box("btQuestion")[:2], window.box("btQuestion")[2:])])
    page.wait("the verdict", lambda root: one(root, "button", "Fro"))
    page.keys(webpage.Keys.SPACE)
    page.wait("the second question", lambda root: one(root, "button", "Äntwert"))
    expect(not active_text_input(session.driver), "a text input has the focus before the double-tap")
    page.click("textbox", "Gemeng")
    wait_or_fail("a text input focused after the double-tap", STEP_SECONDS, lambda: active_text_input(session.driver),
                 lambda: f"after the double-tap the focus is on {session.driver.execute_script('return document.activeElement.outerHTML')}")
    page.keys("X")
    page.wait("the key typed on the keyboard in the field", lambda root: field_value(root, "Gemeng") == "X")


CHROMIUM_CASES = [
    ("a whole run by the keyboard", "teacher", case_keyboard_run, False),
    ("the menus and the modes", "full", case_menus_and_modes, False),
    ("About", "full", case_about, False),
    ("no tavr2.dat: the error box", "nolist", case_error_box, False),
    ("a tap and a double-tap on a field", "full", case_touch, True),
]


# AT-SPI: the desktop program and WebKitGTK, on the private bus of this session.

ATSPI_SECONDS = 60


def atspi():
    import pyatspi
    return pyatspi


def while_it_changes(probe, gone):
    """A probe of a tree that changes while it is walked: a node that goes away between its
    parent's list and the question to it (the page's loading elements, a box closing) makes
    that probe "not yet"; the last such error is kept in gone[0] for the failure."""
    from gi.repository import GLib

    def probe_once():
        try:
            return probe()
        except GLib.GError as error:
            gone[0] = f"; a node went away while it was read: {error}"
            return None
    return probe_once


def atspi_role(acc):
    """A node's role by the names of the table: at-spi2-core 2.56 (Debian 13) calls a push
    button "button", where 2.46 (Debian 12) and the table say "push button"."""
    if acc.getRole() == atspi().ROLE_PUSH_BUTTON:
        return "push button"
    return acc.getRoleName()


def atspi_name(acc):
    """A node's name; WebKit gives its text nodes' words through the text interface instead."""
    name = acc.name or ""
    if not name and atspi_role(acc) in ("section", "table cell"):
        try:
            name = acc.queryText().getText(0, -1).strip()
        except NotImplementedError:
            pass
    return name


def atspi_walk(acc, showing_only):
    pyatspi = atspi()
    for child in [acc.getChildAtIndex(i) for i in range(acc.childCount)]:
        if child is None:
            continue
        if showing_only and not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield child
        yield from atspi_walk(child, showing_only)


def atspi_kinds(root, column, showing_only):
    kind_of = {roles[column]: kind for kind, roles in ROLES.items()}
    found = []
    for acc in [root] + list(atspi_walk(root, showing_only)):
        kind = kind_of.get(atspi_role(acc))
        if kind == "label" and column == WEBKIT and atspi_role(acc.parent) != "landmark":
            continue
        if kind:
            found.append((kind, atspi_name(acc)))
    return found


def atspi_application(name, frame_role, frame_title):
    """The application on the bus and its window (a frame, or the page's landmark), once it
    has one."""
    pyatspi = atspi()

    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]:
            if app is not None and app.name == name:
                for acc in atspi_walk(app, False):
                    if atspi_role(acc) == frame_role and acc.name == frame_title:
                        return acc
        return None
    gone = [""]
    return wait_or_fail(f"{name} on the accessibility bus", ATSPI_SECONDS, while_it_changes(probe, gone),
                        lambda: f"no {frame_role} {frame_title!r} of {name} on the accessibility bus{gone[0]}",
                        interval=0.5)


def atspi_press(root, role, name):
    for acc in atspi_walk(root, False):
        if atspi_role(acc) == role and atspi_name(acc) == name:
            action = acc.queryAction()
            action.doAction(0)
            return
    raise CaseFailed(f"no {role} {name!r} to press")


def atspi_wait(what, root, column, wanted, showing_only):
    last = [None]
    gone = [""]

    def probe():
        last[0] = atspi_kinds(root, column, showing_only)
        return not differences(wanted, last[0])
    wait_or_fail(what, STEP_SECONDS, while_it_changes(probe, gone),
                 lambda: f"{what}: {differences(wanted, last[0]) if last[0] is not None else 'never read'}{gone[0]}",
                 interval=0.3)


def case_desktop_names(args, server):
    """The desktop program's window through AT-SPI has the table's names."""
    atspi().Registry.getDesktop(0)  # starts the bus's registry before the program looks for it
    folder = webpage.scratch_dir("tavr2-desktop-")
    shutil.copy(args.teacher_list, os.path.join(folder, "tavr2.dat"))
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([os.path.abspath(args.desktop_program)], cwd=folder, env=env)
    try:
        frame = atspi_application("tavr2", ROLES["window"][DESKTOP], CAPTION)
        atspi_wait("the desktop window's controls", frame, DESKTOP, START, True)
        for item in MODES:
            atspi_press(frame, "menu item", item)
            atspi_wait(f"the desktop window in {item}", frame, DESKTOP, names_after(item), True)
        # The items of the menus and of the pick list, shown or not.
        menus = [name for kind, name in atspi_kinds(frame, DESKTOP, False) if kind == "menuitem"]
        expect(menus == ["Quiz"] + QUIZ_ITEMS + ["Hëllef", "Iwwer"], f"the desktop's menu items: {menus}")
        items = [name for kind, name in atspi_kinds(frame, DESKTOP, False) if kind == "item"]
        expect(items == REGIONS, f"the desktop's pick list: {items}")
    finally:
        program.terminate()
        program.wait(timeout=30)
        shutil.rmtree(folder, ignore_errors=True)


def case_webkit_names(args, server):
    """WebKitGTK's tree of the page through AT-SPI has the table's roles and names."""
    driver = webpage.start_browser("webkitgtk")
    try:
        driver.get(server.url(f"full/{args.page_file}"))
        frame = atspi_application("MiniBrowser", ROLES["window"][WEBKIT], CAPTION)
        atspi_wait("the page's controls in WebKitGTK", frame, WEBKIT, START, False)
        item = "Landesdeel (Wahlbezierk)"
        # The drop-down menu stands beside the window, in the elements' common parent.
        page = frame.parent
        atspi_press(frame, "menu item", "Quiz")
        atspi_wait("the menu Quiz in WebKitGTK", page, WEBKIT, START + [("menuitem", i) for i in QUIZ_ITEMS], False)
        atspi_press(page, "menu item", item)
        atspi_wait(f"the page in {item} in WebKitGTK", frame, WEBKIT, names_after(item), False)
    finally:
        driver.quit()


ATSPI_CASES = [
    ("the desktop window's names through AT-SPI", case_desktop_names),
    ("the page's names in WebKitGTK through AT-SPI", case_webkit_names),
]


def main():
    parser = page_test.arguments(["chromium", "atspi"])
    parser.add_argument("--desktop-program", help="the desktop tavr2, for --engine atspi")
    args = parser.parse_args()

    root = webpage.scratch_dir("tavr2-a11y-sites-")
    page_test.make_sites(os.path.abspath(args.page), args.page_file, args.teacher_list, root)
    server = webpage.PageServer(root)
    failed = 0
    engine = args.engine
    try:
        cases = CHROMIUM_CASES if engine == "chromium" else [(name, None, case, False) for name, case in ATSPI_CASES]
        for name, site, case, touch in cases:
            if args.only and args.only not in name:
                continue
            if site:
                args.engine = "chromium"
                failed += page_test.run_case(engine, name, lambda: page_test.Session(args, server, site, touch=touch),
                                             case)
            else:
                failed += page_test.run_case(engine, name, lambda: None, lambda session: case(args, server))
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
