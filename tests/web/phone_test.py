#!/usr/bin/python3
# The quiz's page on phone screens and on a desktop: the whole window on the screen, scaled
# down as a whole where it does not fit and drawn at the screen's density, a turn of the phone,
# taps on Start, on the answer field and on an accent button, the verdict, and the answer field
# still in sight when an on-screen keyboard takes half of the screen. Chromium emulates the
# phones (DevTools' device metrics and touch); WebKitGTK, which has neither, runs the same
# cases in a window of the phone's size with the mouse. Read back from screenshots through OCR
# and from the page's own elements. One "ok: ", "FAILED: " or "skipped: " line per case.
# Usage: phone_test.py --engine chromium|webkitgtk --page FOLDER --teacher-list FILE [--keep FOLDER]
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import webpage  # noqa: E402
import page_test  # noqa: E402
from page_test import expect, wait_or_fail  # noqa: E402

WINDOW_WIDTH, WINDOW_HEIGHT = page_test.WINDOW_WIDTH, page_test.WINDOW_HEIGHT
# How much of the height an on-screen keyboard leaves to the page.
KEYBOARD_LEAVES = 0.5
# The right answers of the teacher's list typed with the é from the accent button.
ACCENT_AT = {name: township.index("é") for name, township in page_test.TEACHER_LIST.items()}


class Screen:
    """A screen to open the page on: its size in CSS pixels, its device pixels per CSS pixel,
    touch or a mouse, and where it turns to."""

    def __init__(self, name, width, height, ratio=1, touch=False, turn=None):
        self.name, self.width, self.height, self.ratio, self.touch, self.turn = name, width, height, ratio, touch, turn

    def emulate(self, driver, width=None, height=None):
        width, height = width or self.width, height or self.height
        if driver.name == "chrome":
            landscape = width > height
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": self.ratio, "mobile": self.touch,
                "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary",
                                      "angle": 90 if landscape else 0}})
        else:
            driver.set_window_size(width, height)
            # The window's frame and bars take some of it: the page gets the rest.
            inner = driver.execute_script("return [outerWidth - innerWidth, outerHeight - innerHeight]")
            driver.set_window_size(width + inner[0], height + inner[1])


SCREENS = [
    Screen("a phone upright, 390 × 844 at 3 device pixels", 390, 844, 3, touch=True),
    Screen("a phone upright, 360 × 640 at 2 device pixels", 360, 640, 2, touch=True),
    Screen("the narrowest phone, 320 × 568 at 2 device pixels", 320, 568, 2, touch=True),
    Screen("a phone sideways, 844 × 390 at 3 device pixels", 844, 390, 3, touch=True),
    Screen("a phone turned from upright to sideways, 360 × 640 at 2", 360, 640, 2, touch=True, turn=(640, 360)),
    Screen("a desktop, 1024 × 768", 1024, 768),
]


def placement(driver):
    """The window's container on the page: its corner, its scale, and the page's visible size."""
    return driver.execute_script(
        "const s = document.getElementById('screen'), r = s.getBoundingClientRect();"
        "const v = window.visualViewport;"
        "return {left: r.left, top: r.top, scale: r.width / s.offsetWidth,"
        "        width: v ? v.width : innerWidth, height: v ? v.height : innerHeight};")


class WindowScreen(webpage.Screen):
    """Screenshots of the window alone, cut out of the screen and brought to the window's own
    pixels, so that the window's fixed layout finds its controls at any scale and density."""

    def __init__(self, driver, scratch, ratio):
        super().__init__(driver, scratch)
        self.ratio = ratio

    def shot(self, name="shot"):
        whole = super().shot(name)
        at = placement(self.driver)
        box = [round(value * self.ratio) for value in
               (at["left"], at["top"], WINDOW_WIDTH * at["scale"], WINDOW_HEIGHT * at["scale"])]
        out = whole[:-4] + "-window.png"
        subprocess.run(["convert", whole, "-crop", f"{box[2]}x{box[3]}+{box[0]}+{box[1]}", "+repage",
                        "-filter", "Lanczos", "-resize", f"{WINDOW_WIDTH}x{WINDOW_HEIGHT}!", out],
                       check=True, timeout=30)
        return out


class ScaledWindow(page_test.Window):
    """The window read in its own pixels (WindowScreen) and pressed where it is on the page."""

    def __init__(self, driver, screen, touch):
        super().__init__(driver, screen)
        self.left = self.top = 0
        self.touch = touch

    def press(self, x, y):
        at = placement(self.driver)
        page_x, page_y = at["left"] + x * at["scale"], at["top"] + y * at["scale"]
        if self.touch:
            webpage.tap_at(self.driver, page_x, page_y)
        else:
            webpage.click_at(self.driver, page_x, page_y)

    def click(self, name):
        x, y, w, h = self.box(name)
        self.press(x + w / 2, y + h / 2)

    def on_page(self, name):
        """A control's box in CSS pixels of the page."""
        at = placement(self.driver)
        x, y, w, h = self.box(name)
        return (at["left"] + x * at["scale"], at["top"] + y * at["scale"], w * at["scale"], h * at["scale"])


def check_whole_window(driver, screen, at):
    fits = screen.width >= WINDOW_WIDTH and screen.height >= WINDOW_HEIGHT if not screen.turn else \
        screen.turn[0] >= WINDOW_WIDTH and screen.turn[1] >= WINDOW_HEIGHT
    expect(at["left"] >= 0 and at["top"] >= 0, f"the window's corner is at {at['left']}, {at['top']}")
    expect(at["left"] + WINDOW_WIDTH * at["scale"] <= at["width"] + 0.5 and
           at["top"] + WINDOW_HEIGHT * at["scale"] <= at["height"] + 0.5,
           f"the window at scale {at['scale']:.3f} does not fit {at['width']} × {at['height']}")
    if fits:
        expect(abs(at["scale"] - 1) < 1e-6, f"the window is scaled by {at['scale']} where it fits")
    else:
        # As large as the screen lets it be: it touches one edge.
        expect(max(WINDOW_WIDTH * at["scale"] / at["width"], WINDOW_HEIGHT * at["scale"] / at["height"]) > 0.98,
               f"the window at scale {at['scale']:.3f} is smaller than {at['width']} × {at['height']} allows")
    density = driver.execute_script("const c = document.querySelector('#screen canvas'); return c.width / c.offsetWidth;")
    # Qt draws at the device's density: a canvas pixel for every device pixel it covers (at least
    # one for every layout pixel).
    wanted = max(1, at["scale"] * screen.ratio)
    expect(abs(density - wanted) < 0.01, f"the canvas has {density:.3f} pixels per layout pixel, not {wanted:.3f}")


def case_screen(session, screen):
    window = ScaledWindow(session.driver, session.screen, screen.touch).find_client_area()
    if screen.turn:
        window.wait_read("btQuestion", "Start")
        screen.emulate(session.driver, *screen.turn)
        turned = min(1, screen.turn[0] / WINDOW_WIDTH, screen.turn[1] / WINDOW_HEIGHT)
        wait_or_fail("the window refitted after the turn", page_test.STEP_SECONDS,
                     lambda: abs(placement(session.driver)["scale"] - turned) < 0.01,
                     lambda: f"the window's scale is {placement(session.driver)['scale']:.3f} after the turn")
    at = wait_or_fail("the window placed", page_test.STEP_SECONDS, lambda: placement(session.driver),
                      lambda: "no window on the page")
    check_whole_window(session.driver, screen, at)
    # The right-hand parts: the score and Start.
    # Read a little wider than the label's box, which ends at the colon.
    label = window.box("Label3")
    last = [None]

    def score_title():
        last[0] = window.screen.readings(window.screen.shot("Label3"), (label[0], label[1], label[2] + 20, label[3]))
        return any(page_test.same_letters(text, "Bewertung:") for text in last[0])
    wait_or_fail("the score's title", page_test.STEP_SECONDS, score_title,
                 lambda: f"the score's title reads {last[0]}, not 'Bewertung:'")
    window.wait_read("btQuestion", "Start")
    window.click("btQuestion")
    window.wait_read("laQuestion", "Fro1")
    shown = window.readings("edLocal0")
    asked = [name for name in page_test.TEACHER_LIST if name in shown]
    expect(len(asked) == 1, f"the first question reads {shown}, not a locality of the teacher's list")
    answer = page_test.TEACHER_LIST[asked[0]]

    window.click("edLocal1")
    visible = at["height"]
    if screen.touch:
        # The on-screen keyboard: the page keeps only the upper part of the screen.
        width, height = screen.turn or (screen.width, screen.height)
        visible = round(height * KEYBOARD_LEAVES)
        screen.emulate(session.driver, width, visible)
        wait_or_fail("the page under the keyboard", page_test.STEP_SECONDS,
                     lambda: abs(placement(session.driver)["height"] - visible) < 1,
                     lambda: f"the page is {placement(session.driver)['height']} high, not {visible}")
        # The page refits within a frame or two.
        time_to_fit = time.monotonic() + 1
        while time.monotonic() < time_to_fit and window.on_page("edLocal1")[1] + window.on_page("edLocal1")[3] > visible:
            time.sleep(0.05)
    x, y, w, h = window.on_page("edLocal1")
    expect(y >= 0 and y + h <= visible + 0.5, f"the answer field lies at {y:.0f} to {y + h:.0f}, the page shows 0 to {visible}")
    accent = ACCENT_AT[asked[0]]
    webpage.type_keys(session.driver, answer[:accent])
    window.click("btEAigu")
    webpage.type_keys(session.driver, answer[accent + 1:])
    window.wait_read("edLocal1", answer)
    window.click("btQuestion")
    window.wait_read("edEval", "Dat ass richteg!")
    window.wait_score(["1", "1", "0", "100%"])
    session.check_console_clean()


def case_status_line(session, screen):
    """The page's own line, here the longest, for a page opened from the disk, wraps within
    the narrowest screen."""
    session.driver.get("file://" + os.path.join(session.page, "index.html"))
    box = wait_or_fail("the page's line", page_test.STEP_SECONDS, lambda: session.driver.execute_script(
        "const p = document.getElementById('status'); if (p.hidden || !p.textContent.includes('Webserver')) return null;"
        "const r = p.getBoundingClientRect();"
        "return [r.left, r.right, p.scrollWidth - p.clientWidth, document.documentElement.clientWidth];"),
        lambda: f"the page shows {session.driver.execute_script('return document.body.innerText')!r}")
    left, right, overflow, width = box
    expect(left >= 0 and right <= width and overflow <= 0,
           f"the line spans {left:.0f} to {right:.0f} ({overflow} pixels over) on a page {width} wide")


class Session(page_test.ScratchSession):
    def __init__(self, args, server, screen, path):
        self.scratch = webpage.scratch_dir(f"tavr2-phone-{args.engine}-")
        self.driver = webpage.start_browser(args.engine, touch=screen.touch and args.engine == "chromium")
        self.page = os.path.abspath(args.page)
        screen.emulate(self.driver)
        self.screen = WindowScreen(self.driver, self.scratch, screen.ratio)
        if path:
            self.driver.get(server.url(path))

    def check_console_clean(self):
        lines = webpage.console_lines(self.driver)
        expect(not lines, f"the page's console: {lines[:3] if lines else lines}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True, choices=["chromium", "webkitgtk"])
    parser.add_argument("--page", required=True)
    parser.add_argument("--teacher-list", required=True)
    parser.add_argument("--keep", help="folder for the screenshots of failed cases")
    parser.add_argument("--only", help="run only the cases whose names hold this text")
    args = parser.parse_args()

    root = webpage.scratch_dir("tavr2-phone-site-")
    page_test.make_sites(os.path.abspath(args.page), "index.html", args.teacher_list, root)
    server = webpage.PageServer(root)
    cases = [(screen.name, screen, case_screen, "teacher/index.html") for screen in SCREENS]
    cases.append(("the page's line from the disk on the narrowest phone", SCREENS[2], case_status_line, None))
    failed = 0
    try:
        for name, screen, case, path in cases:
            if args.only and args.only not in name:
                continue
            if args.engine != "chromium" and screen.ratio != 1:
                # No device emulation: the phone's size in CSS pixels, one device pixel each,
                # where the window scaled to less than three quarters is too small for OCR.
                width, height = screen.turn or (screen.width, screen.height)
                if min(width / WINDOW_WIDTH, height / WINDOW_HEIGHT) < 0.75 and case is case_screen:
                    print(f"skipped: {args.engine}: {name}: without device emulation the window is drawn "
                          "at one device pixel a point, too small for OCR", flush=True)
                    continue
                screen = Screen(screen.name, screen.width, screen.height, 1, False, screen.turn)
            failed += page_test.run_case(args.engine, name, lambda: Session(args, server, screen, path),
                                         lambda session: case(session, screen),
                                         page_test.keep_folder(args.keep, f"phone-{args.engine}-{name}"))
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
