#!/usr/bin/python3
# The quiz's page in a real browser, driven by clicks, keys and taps as a person would, and read
# back from screenshots through OCR and from the page's own elements. Prints one "ok: " or
# "FAILED: " line per case (and "skipped: " for a case the engine cannot run); exits 1 when one
# failed.
# Usage: page_test.py --engine chromium|webkitgtk --page FOLDER --page-file NAME --teacher-list FILE
import argparse
import os
import shutil
import sys
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import webpage  # noqa: E402

CAPTION = "Lëtzebuerger Uertschaften"
TITLE = "Uertschafte Quiz: Numm vun der Gemeng."
END_OF_RUN = "All Uertschafte gefrot. Enn vum Quiz."
# What the page says once the program has ended: reload to play again.
ENDED_LINE = "Lued d'Säit nei"
FAILED_LINE = "De Quiz konnt net lafen."
# The teacher's list beside the page: two localities, each with a township that no list pairs
# it with, and each township with an é to type.
TEACHER_LIST = {"Kautenbaach": "Réimech", "Millebaach": "Déifferdeng"}
WRONG_ANSWER = "Bous"

# The window's fixed layout (left, top, width, height), in the client area below the menu bar.
LAYOUT = {
    "stTitle": (43, 16, 558, 29),
    "laQuestion": (10, 56, 70, 23),
    "Label3": (488, 56, 86, 23),
    "edLocal0": (10, 128, 204, 31),
    "edLocal1": (10, 208, 204, 31),
    "edEval": (10, 264, 434, 31),
    "btEAigu": (10, 320, 40, 31),
    "btETrema": (108, 320, 40, 31),
    "btAE": (206, 320, 40, 31),
    "btOE": (304, 320, 40, 31),
    "btUE": (404, 320, 40, 31),
    "btQuestion": (542, 320, 94, 31),
}
GRID_LEFT, GRID_TOP, GRID_TITLE_WIDTH, GRID_VALUE_WIDTH, GRID_ROW_HEIGHT = 488, 96, 80, 64, 30
WINDOW_WIDTH, WINDOW_HEIGHT = 644, 382
MENU_ENTRIES = ["Quiz", "Hëllef"]
# Where a drop-down menu opens under its entry: room for the six items of "Quiz".
MENU_WIDTH, MENU_HEIGHT = 320, 240
# A message box's title bar, from the top-left corner of the first word of its text.
# The band is as wide as the caption, so that the bar's close button stays out of it.
CAPTION_LEFT_OF_TEXT, CAPTION_ABOVE_TEXT, CAPTION_HEIGHT = -47, -38, 22
CAPTION_CHARACTER_WIDTH, CAPTION_MARGIN = 11, 12
# OCR reads a label with a number better when it knows that only these characters can be there.
WHITELISTS = {"laQuestion": "Fro0123456789:"}
# Edit fields and buttons are read inside their borders, which OCR would take for letters.
INSETS = {"ed": 3, "bt": 3}
# Where the top of the text of a 23-pixel label lies below the label's own top, near enough.
LABEL_TEXT_DROP = 5
# Qt's menu bar at the window font is some 20 to 35 pixels high.
MENU_BAR_RANGE = (12, 45)
WINDOW_APPEARS_SECONDS = 90
STEP_SECONDS = 20
# A focused field's caret, behind its text, as OCR reads it while it blinks on.
CARET = "|"
# A text is gone when this many screenshots in a row do not show it.
GONE_SHOTS = 3


class CaseFailed(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise CaseFailed(message)


def wait_or_fail(what, seconds, probe, failure, interval=0.1):
    """Waits until probe gives something true and returns it; else fails with failure(), which
    can say what the probe saw last."""
    try:
        return webpage.deadline_wait(what, seconds, probe, interval=interval)
    except webpage.StepTimeout:
        raise CaseFailed(failure()) from None


def same_letters(read, wanted):
    """OCR's reading against the text the program should show. In the window's sans face a
    capital I and a small l are one stroke each, which OCR (and a person) cannot tell apart."""
    return read.replace("l", "I") == wanted.replace("l", "I")


class Window:
    """The quiz's window on the page, found by its layout: the page's canvas holds it at its
    top-left corner, the menu bar above the client area."""

    def __init__(self, driver, screen):
        self.driver = driver
        self.screen = screen
        rect = wait_or_fail("the page's canvas", WINDOW_APPEARS_SECONDS, lambda: driver.execute_script(
            "const c = document.querySelector('canvas'); if (!c) return null;"
            "const r = c.getBoundingClientRect(); return r.width > 0 ? [r.left, r.top, r.width, r.height] : null;"),
            lambda: "the page shows no canvas; its text reads " +
                    repr(driver.execute_script("return document.body.innerText")))
        self.left, self.top = rect[0], rect[1]
        self.menu = None

    def find_client_area(self):
        """Waits until the window is drawn and readable, and measures its menu bar."""
        last = [[]]

        def bewertung():
            shot = self.screen.shot("window")
            last[0] = self.screen.words(shot, (int(self.left), int(self.top), WINDOW_WIDTH, WINDOW_HEIGHT))
            for reading in last[0]:
                for word, (x, y, w, h) in reading:
                    if word.startswith("Bewertung") and abs(x - (self.left + LAYOUT["Label3"][0])) < 12:
                        return round(y - self.top - LAYOUT["Label3"][1] - LABEL_TEXT_DROP)
            return None
        menu = wait_or_fail("the window readable", WINDOW_APPEARS_SECONDS, bewertung,
                            lambda: "no \"Bewertung\" where the window's score stands; the window reads " +
                                    repr(" | ".join(" ".join(word for word, _ in reading) for reading in last[0])),
                            interval=0.5)
        expect(MENU_BAR_RANGE[0] <= menu <= MENU_BAR_RANGE[1], f"a menu bar {menu} pixels high")
        self.menu = menu
        return self

    def box(self, name):
        left, top, width, height = LAYOUT[name]
        return (int(self.left + left), int(self.top + self.menu + top), width, height)

    def cell(self, row):
        left = GRID_LEFT + GRID_TITLE_WIDTH + 1
        top = GRID_TOP + row * GRID_ROW_HEIGHT + 1
        return (int(self.left + left), int(self.top + self.menu + top), GRID_VALUE_WIDTH - 2, GRID_ROW_HEIGHT - 2)

    def click(self, name):
        x, y, w, h = self.box(name)
        webpage.click_at(self.driver, x + w / 2, y + h / 2)

    def readings(self, name, shot=None):
        return self.screen.readings(shot or self.screen.shot(name), self.box(name),
                                    whitelist=WHITELISTS.get(name), inset=INSETS.get(name[:2], 0))

    def wait_read(self, name, wanted, seconds=STEP_SECONDS, accept=None):
        """Waits until the control reads the wanted text (or a reading that accept takes);
        fails with what it last read."""
        last = [None]

        def probe():
            last[0] = self.readings(name)
            return any(same_letters(text, wanted) or (accept and accept(text)) or
                       (name.startswith("ed") and text.endswith(CARET) and same_letters(text[:-len(CARET)], wanted))
                       for text in last[0])
        wait_or_fail(f"{name} reading {wanted!r}", seconds, probe,
                     lambda: f"{name} reads {' / '.join(map(repr, last[0]))}, not {wanted!r}", interval=0.2)

    def wait_score(self, wanted, seconds=STEP_SECONDS):
        """Waits until the four value cells of the score read the wanted texts."""
        last = [None]

        def probe():
            shot = self.screen.shot("score")
            last[0] = [self.screen.readings(shot, self.cell(row), whitelist="0123456789%") for row in range(4)]
            return all(text in found for text, found in zip(wanted, last[0]))
        wait_or_fail(f"the score reading {wanted}", seconds, probe,
                     lambda: f"the score reads {last[0]}, not {wanted}", interval=0.2)

    def settled_shot(self, name, label, seconds=STEP_SECONDS):
        """A screenshot taken once the control looks the same in two shots in a row."""
        last = [self.screen.shot(label), None]

        def probe():
            shot = self.screen.shot(label)
            last[1] = self.screen.differing_pixels(last[0], shot, self.box(name))
            last[0] = shot
            return shot if last[1] == 0 else None
        return wait_or_fail(f"{name} drawn", seconds, probe,
                            lambda: f"{name} still changes in {last[1]} pixels from shot to shot", interval=0.2)

    def wait_drawn_as(self, name, wanted, what, seconds=STEP_SECONDS):
        """Waits until the control is drawn pixel for pixel as in the screenshot wanted."""
        last = [None]

        def probe():
            last[0] = self.screen.differing_pixels(wanted, self.screen.shot(name), self.box(name))
            return last[0] == 0
        wait_or_fail(f"{name} drawn as before", seconds, probe,
                     lambda: f"{what} differ in {last[0]} pixels", interval=0.2)

    def words(self):
        return self.screen.words(self.screen.shot("words"))

    def click_word(self, wanted, region=None, seconds=STEP_SECONDS):
        """Clicks the middle of a word that the screen shows, as a person aims at a caption."""
        def probe():
            shot = self.screen.shot(f"find-{wanted}")
            # The lowest of them: a box's buttons stand below its text, which may name them.
            found = [(y + h / 2, x + w / 2) for reading in self.screen.words(shot, region)
                     for word, (x, y, w, h) in reading if same_letters(word, wanted)]
            return (max(found)[1], max(found)[0]) if found else None
        x, y = wait_or_fail(f"the word {wanted!r} on screen", seconds, probe,
                            lambda: f"the screen shows no {wanted!r}", interval=0.3)
        webpage.click_at(self.driver, x, y)

    def menu_bar(self):
        return (int(self.left), int(self.top), WINDOW_WIDTH, int(self.menu))

    def choose(self, entry, item):
        """Opens the menu bar's entry (OCR misreads the ë of "Hëllef", so a person's aim at
        the first or second caption stands in for reading it) and clicks the item."""
        shot = self.screen.shot("menu-bar")
        entries = sorted(self.screen.words(shot, self.menu_bar())[1], key=lambda found: found[1][0])
        index = MENU_ENTRIES.index(entry)
        expect(len(entries) == len(MENU_ENTRIES) and entries[0][0] == MENU_ENTRIES[0],
               f"the menu bar reads {[word for word, _ in entries]}, not {MENU_ENTRIES}")
        x, y, w, h = entries[index][1]
        webpage.click_at(self.driver, x + w / 2, y + h / 2)
        self.click_word(item, (int(x) - 20, int(self.top + self.menu), MENU_WIDTH, MENU_HEIGHT))

    def wait_caption(self, first_word, caption, seconds=STEP_SECONDS):
        """Waits until the box whose text begins with first_word has the caption in its title
        bar, which Qt draws above the text, to the right of the icon."""
        last = [None]

        def probe():
            shot = self.screen.shot("caption")
            for reading in self.screen.words(shot):
                for word, (x, y, w, h) in reading:
                    if same_letters(word, first_word):
                        band = (x + CAPTION_LEFT_OF_TEXT, y + CAPTION_ABOVE_TEXT,
                                CAPTION_CHARACTER_WIDTH * len(caption) + CAPTION_MARGIN, CAPTION_HEIGHT)
                        last[0] = self.screen.readings(shot, band, negate=True)
                        if caption in last[0]:
                            return True
            return False
        wait_or_fail(f"the caption {caption!r}", seconds, probe,
                     lambda: f"the box's caption reads {last[0]}, not {caption!r}", interval=0.3)

    def shows(self, phrase, seen=None):
        """Whether the screen shows a phrase, its words one after another; seen[0] gets what
        it showed."""
        wanted = phrase.split()
        readings = [[word for word, _ in reading] for reading in self.words()]
        if seen is not None:
            seen[0] = " | ".join(" ".join(words) for words in readings)
        return any(all(map(same_letters, words[start:start + len(wanted)], wanted))
                   for words in readings for start in range(len(words) - len(wanted) + 1))

    def wait_text(self, phrase, seconds=STEP_SECONDS):
        """Waits until the screen shows a phrase."""
        seen = [""]
        wait_or_fail(f"{phrase!r} on screen", seconds, lambda: self.shows(phrase, seen),
                     lambda: f"the screen does not show {phrase!r}; it shows {seen[0]!r}", interval=0.3)

    def wait_gone(self, phrase, seconds=STEP_SECONDS):
        """Waits until the screen has not shown a phrase in GONE_SHOTS screenshots in a row: OCR
        can miss a text that is there in one of them."""
        seen = [""]
        absent = [0]

        def probe():
            absent[0] = 0 if self.shows(phrase, seen) else absent[0] + 1
            return absent[0] >= GONE_SHOTS
        wait_or_fail(f"{phrase!r} gone", seconds, probe,
                     lambda: f"{phrase!r} is still on screen ({absent[0]} shots in a row without it); "
                             f"it shows {seen[0]!r}", interval=0.3)


class ScratchSession:
    """A browser with a scratch folder for its screenshots; the subclass sets driver and scratch."""

    def close(self, keep_to=None):
        try:
            self.driver.quit()
        finally:
            if keep_to:
                shutil.copytree(self.scratch, keep_to, dirs_exist_ok=True)
            shutil.rmtree(self.scratch, ignore_errors=True)


def run_case(engine, name, start, case, keep_to=None):
    """Runs one case on the session that start() opens (None for a case without one), prints its
    verdict, and closes the session, its screenshots kept in keep_to when the case failed.
    Gives 1 when the case failed, else 0."""
    started = time.monotonic()
    session = None
    failed = False
    try:
        session = start()
        case(session)
        print(f"ok: {engine}: {name} ({time.monotonic() - started:.1f} s)", flush=True)
    except (CaseFailed, webpage.StepTimeout) as error:
        failed = True
        print(f"FAILED: {engine}: {name}: {error}", flush=True)
    except Exception:
        failed = True
        print(f"FAILED: {engine}: {name}: the browser or the test broke:", flush=True)
        traceback.print_exc(limit=4)
    finally:
        if session:
            if failed and getattr(session, "driver", None):
                print(f"  the page then: {webpage.page_state(session.driver)}", flush=True)
            session.close(keep_to if failed else None)
    return int(failed)


def keep_folder(keep, label):
    """Where a failed case's screenshots go, under --keep, named by the case."""
    return keep and os.path.join(keep, label.replace(" ", "-").replace(":", "")[:80])


class Session(ScratchSession):
    """One browser on one of the sites, for one case."""

    def __init__(self, args, server, site, touch=False):
        self.scratch = webpage.scratch_dir(f"tavr2-web-{args.engine}-")
        self.driver = webpage.start_browser(args.engine, touch=touch)
        self.engine = args.engine
        self.driver.get(server.url(f"{site}/{args.page_file}"))
        self.screen = webpage.Screen(self.driver, self.scratch)
        self.window = None

    def open_window(self):
        self.window = Window(self.driver, self.screen).find_client_area()
        return self.window

    def page_text(self):
        return self.driver.execute_script("return document.body.innerText") or ""

    def check_console(self):
        errors = webpage.console_errors(self.driver)
        if errors:
            fatal = [e for e in errors if any(mark in e for mark in ("RuntimeError", "Aborted(", "exception"))]
            expect(not fatal, f"the page's console: {fatal[:3]}")



def answer_box(window, button="OK"):
    window.click_word(button)


def answer_with_enter(session):
    """Enter presses a box's default button, OK; OCR cannot always find the button's caption
    when the box stands over the window's controls."""
    webpage.type_keys(session.driver, webpage.Keys.ENTER)


def case_window_appears(session):
    window = session.open_window()
    expect(session.driver.title == CAPTION, f"the page's title is {session.driver.title!r}")
    expect(abs(window.left) < 1 and abs(window.top) < 1, f"the window stands at {window.left}, {window.top}")
    window.wait_read("stTitle", TITLE)
    window.wait_read("btQuestion", "Start")
    window.wait_read("laQuestion", "Fro")
    loading = session.page_text().strip()
    expect(loading == "", f"the page still shows {loading!r} beside the window")
    session.check_console()


def case_question_cycle(session):
    """The teacher's list of two: one right answer, one wrong, the score after each, the end."""
    window = session.open_window()
    window.click("btQuestion")
    window.wait_read("laQuestion", "Fro1")
    window.wait_read("btQuestion", "Äntwert")
    shown = window.readings("edLocal0")
    asked = [name for name in TEACHER_LIST if name in shown]
    expect(len(asked) == 1, f"the first question reads {shown}, not a locality of the teacher's list")
    first = asked[0]

    # Accent buttons into the empty field, then typing on: capital first, small behind. OCR
    # drops the dots of a capital Ë, so the field is compared with itself holding the same
    # letters typed on the keyboard, with the focus (and the caret) elsewhere both times.
    window.click("btETrema")
    webpage.type_keys(session.driver, "lwen")
    window.click("btAE")
    window.click("btEAigu")
    window.wait_read("edLocal1", "Ëlwenäé", accept=lambda text: text.endswith("lwenäé"))
    window.click("edLocal0")
    by_buttons = window.settled_shot("edLocal1", "by-buttons")
    window.click("edLocal1")
    webpage.select_all(session.driver)
    webpage.type_keys(session.driver, webpage.Keys.BACKSPACE)
    webpage.type_keys(session.driver, "Ëlwenäé")
    window.click("edLocal0")
    # The browser may still be drawing the last keys and the focus leaving the field.
    window.wait_drawn_as("edLocal1", by_buttons, "the accent buttons' Ëlwenäé and the typed one")
    window.click("edLocal1")

    # Cleared, then the right answer typed, its é from the keyboard.
    webpage.select_all(session.driver)
    webpage.type_keys(session.driver, webpage.Keys.BACKSPACE)
    webpage.type_keys(session.driver, TEACHER_LIST[first])
    window.wait_read("edLocal1", TEACHER_LIST[first])
    window.click("btQuestion")
    window.wait_read("edEval", "Dat ass richteg!")
    window.wait_read("btQuestion", "Fro")
    window.wait_score(["1", "1", "0", "100%"])

    window.click("btQuestion")
    window.wait_read("laQuestion", "Fro2")
    other = [name for name in TEACHER_LIST if name != first][0]
    window.wait_read("edLocal0", other)
    webpage.type_keys(session.driver, WRONG_ANSWER)
    window.wait_read("edLocal1", WRONG_ANSWER)
    window.click("btQuestion")
    window.wait_read("edEval", f"Falsch! Richteg ass: {TEACHER_LIST[other]}")
    window.wait_score(["2", "1", "1", "50%"])

    # Every locality asked: the next click ends the run with its box.
    window.click("btQuestion")
    window.wait_text(END_OF_RUN)
    window.wait_caption("All", "Uertschafte Quiz")
    answer_with_enter(session)
    window.wait_gone("gefrot.")
    window.wait_read("btQuestion", "Start")
    window.wait_score(["2", "1", "1", "50%"])
    session.check_console()


def case_about(session):
    window = session.open_window()
    window.choose("Hëllef", "Iwwer")
    window.wait_text("Uertschafte Quiz.")
    window.wait_text("Errode vum lëtzebuerger oder däitschen a franséische Numm,")
    window.wait_caption("Lëtzebuerger", 'Iwwer "Tavrin2"')
    answer_with_enter(session)
    window.wait_gone("Errode vum")
    window.wait_read("stTitle", TITLE)
    session.check_console()


def case_menus_by_keys(session):
    """The menus without a mouse, as on a desktop: F10 or a lone Alt opens the menu bar, the
    arrows walk it and drop a menu, Enter chooses, Escape leaves with the focus back where it
    was."""
    window = session.open_window()
    keys = webpage.Keys
    webpage.type_keys(session.driver, keys.F10 + keys.RIGHT + keys.DOWN + keys.ENTER)
    window.wait_text("Errode vum")
    answer_with_enter(session)
    window.wait_gone("Errode vum")
    # The fourth item of Quiz, the cantons' mode.
    webpage.type_keys(session.driver, keys.ALT + keys.DOWN + keys.DOWN * 3 + keys.ENTER)
    window.wait_read("stTitle", "Uertschafte Quiz: Numm vum Kanton.")
    # Out of the bar again, the space presses Start, which had the focus.
    webpage.type_keys(session.driver, keys.F10 + keys.ESCAPE + keys.SPACE)
    window.wait_read("laQuestion", "Fro1")
    window.wait_read("btQuestion", "Äntwert")
    session.check_console()


def case_missing_list_ok(session):
    """No tavr2.dat beside the page: the error box, and OK goes on to the loaded layout."""
    screen_window = Window(session.driver, session.screen)
    screen_window.menu = 0
    screen_window.wait_text("File not found.", seconds=WINDOW_APPEARS_SECONDS)
    screen_window.wait_text("Press Abort to kill the program.")
    screen_window.wait_caption("File", "tavr2")
    answer_box(screen_window, "OK")
    window = session.open_window()
    window.wait_read("laQuestion", "Fro:")
    window.wait_read("stTitle", TITLE)
    window.wait_read("btQuestion", "Start")
    # An empty list: the first "Start" ends the run at once.
    window.click("btQuestion")
    window.wait_text(END_OF_RUN)
    answer_with_enter(session)
    window.wait_gone("gefrot.")
    session.check_console()


def wait_page_line(session, line, what):
    """The program has stopped: the page puts its own line, in Luxembourgish, in the window's
    place."""
    def probe():
        shown = session.driver.execute_script("return !document.getElementById('screen').hidden")
        return line in session.page_text() and not shown
    wait_or_fail(f"the page's line that {what}", STEP_SECONDS, probe,
                 lambda: f"the page does not say that {what} in the window's place; it shows "
                         f"{session.page_text()!r}", interval=0.2)


def wait_ended(session):
    wait_page_line(session, ENDED_LINE, "the program ended")


def case_missing_list_abort(session):
    screen_window = Window(session.driver, session.screen)
    screen_window.menu = 0
    screen_window.wait_text("File not found.", seconds=WINDOW_APPEARS_SECONDS)
    answer_box(screen_window, "Abort")
    wait_ended(session)


def case_leave(session):
    window = session.open_window()
    window.choose("Quiz", "Verloossen")
    wait_ended(session)


def case_trap(session):
    """A trap of the WebAssembly stops the program where it stands: the page puts its line that
    the quiz could not run in the window's place. A trap reaches the page as a
    WebAssembly.RuntimeError thrown out of a callback of the page's own scripts, as this one is
    (a script that the driver runs itself is another origin's, whose errors the browser hides)."""
    session.open_window()
    session.driver.execute_script(
        "const script = document.createElement('script');"
        "script.textContent = \"setTimeout(() => { throw new WebAssembly.RuntimeError('Out of bounds memory access'); }, 0);\";"
        "document.body.appendChild(script);")
    wait_page_line(session, FAILED_LINE, "the quiz could not run")


def case_touch(session):
    """A tap on the answer field focuses a text input of the page, so a tablet shows its keyboard."""
    window = session.open_window()
    x, y, w, h = window.box("btQuestion")
    webpage.tap_at(session.driver, x + w / 2, y + h / 2)
    window.wait_read("btQuestion", "Äntwert")
    x, y, w, h = window.box("edLocal1")
    webpage.tap_at(session.driver, x + w / 2, y + h / 2)

    def focused():
        return session.driver.execute_script(
            "const e = document.activeElement;"
            "return e && (e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && "
            "['text', 'search', ''].includes(e.type)) || e.isContentEditable) ? e.tagName : null;")
    wait_or_fail("a text input of the page focused", STEP_SECONDS, focused,
                 lambda: "after the tap the page's focus is on " + str(session.driver.execute_script(
                     "return document.activeElement && document.activeElement.tagName")) + ", no text input")


# name, site, the case, whether it needs touch emulation (Chromium's DevTools only)
CASES = [
    ("the window appears", "full", case_window_appears, False),
    ("a question cycle on the teacher's list", "teacher", case_question_cycle, False),
    ("About", "full", case_about, False),
    ("the menus by the keyboard", "full", case_menus_by_keys, False),
    ("no tavr2.dat: OK goes on", "nolist", case_missing_list_ok, False),
    ("no tavr2.dat: Abort ends the program", "nolist", case_missing_list_abort, False),
    ("Verloossen ends the program", "full", case_leave, False),
    ("a trap of the program: the page says that the quiz could not run", "full", case_trap, False),
    ("a tap on the answer field", "full", case_touch, True),
]


def make_sites(page, page_file, teacher_list, root):
    """Three folders of the same page: with its own list, with the teacher's, and with none."""
    for site in ("full", "teacher", "nolist"):
        folder = os.path.join(root, site)
        os.makedirs(folder)
        for name in os.listdir(page):
            if name != "tavr2.dat":
                os.symlink(os.path.join(page, name), os.path.join(folder, name))
    os.symlink(os.path.join(page, "tavr2.dat"), os.path.join(root, "full", "tavr2.dat"))
    shutil.copy(teacher_list, os.path.join(root, "teacher", "tavr2.dat"))
    for site in ("full", "teacher", "nolist"):
        if not os.path.exists(os.path.join(root, site, page_file)):
            raise SystemExit(f"page_test.py: no {page_file} in {page}")


def arguments(engines):
    """The options of the page's tests: the engine, the page and the teacher's list."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True, choices=engines)
    parser.add_argument("--page", required=True)
    parser.add_argument("--page-file", default="index.html")
    parser.add_argument("--teacher-list", required=True)
    parser.add_argument("--only", help="run only the cases whose names hold this text")
    return parser


def main():
    parser = arguments(["chromium", "webkitgtk"])
    parser.add_argument("--keep", help="folder for the screenshots of failed cases")
    args = parser.parse_args()

    root = webpage.scratch_dir("tavr2-web-sites-")
    make_sites(os.path.abspath(args.page), args.page_file, args.teacher_list, root)
    server = webpage.PageServer(root)
    failed = 0
    try:
        for name, site, case, touch in CASES:
            if args.only and args.only not in name:
                continue
            if touch and args.engine != "chromium":
                print(f"skipped: {args.engine}: {name}: touch emulation needs Chromium's DevTools", flush=True)
                continue
            failed += run_case(args.engine, name, lambda: Session(args, server, site, touch=touch), case,
                               keep_folder(args.keep, f"{args.engine}-{name}"))
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
