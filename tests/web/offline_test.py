#!/usr/bin/python3
# The page as a web app: a start with the server gone after one visit, the list network first
# (a new list, no list, a network's login page in its place, with a kept list and without), a
# new release taking over at the next start, plain http away from localhost, and Chromium's
# installability check with the manifest, icons and colours. Read back from screenshots through
# OCR and from the page's own elements, its console and the browser's Cache Storage. One "ok: ",
# "FAILED: " or "skipped: " line per case.
# Usage: offline_test.py --engine chromium|webkitgtk --page FOLDER --next-release FOLDER
#                        --teacher-list FILE [--keep FOLDER]
import argparse
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import webpage  # noqa: E402
import page_test  # noqa: E402
from page_test import expect, wait_or_fail  # noqa: E402

KEPT_LIST_LINE = "D'Lëscht konnt net geluede ginn, dofir gëtt déi lescht benotzt."
SHORT_NAME_LETTERS = 12
# A school's network that has not let the pupil in yet: its login page, with status 200.
LOGIN_PAGE = b"<!doctype html><html><head><title>Login</title></head><body><form>WLAN</form></body></html>\n"
RECORD_BYTES = 131
# What the network answers in place of the list: (name, content type, body).
NOT_A_LIST = [
    ("a login page", "text/html; charset=utf-8", LOGIN_PAGE),
    ("a login page as long as three records", "text/html", LOGIN_PAGE.ljust(3 * RECORD_BYTES, b" ")),
    ("an answer of another type, no whole record", "application/octet-stream", b"\0" * (RECORD_BYTES + 7)),
]
# A host name that is not localhost: the page there is plain http, no secure context.
SCHOOL_HOST = "tavr2-school.test"
STATE = """
const done = arguments[arguments.length - 1];
(async () => {
  const names = await caches.keys();
  let list = null;
  if (names.includes('tavr2-list')) {
    const kept = await (await caches.open('tavr2-list')).match('tavr2.dat');
    if (kept) {
      const digest = await crypto.subtle.digest('SHA-256', await kept.arrayBuffer());
      list = Array.from(new Uint8Array(digest), b => b.toString(16).padStart(2, '0')).join('');
    }
  }
  const registration = await navigator.serviceWorker.getRegistration();
  return {sets: names.filter(name => name.startsWith('tavr2-program ')), list: list,
          controlled: !!navigator.serviceWorker.controller,
          active: registration && registration.active ? registration.active.state : null,
          worker: registration && registration.active ? registration.active.scriptURL : null};
})().then(done, error => done({error: String(error)}));
"""


def build_of(folder):
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as page:
        return re.search(r'var build = "([0-9a-f]+)"', page.read()).group(1)


def digest_of(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


class Site:
    """A folder on its own server (its own origin), whose files point at a release of the page
    and whose list can change; the server can stop and start again on the same port."""

    def __init__(self, root, release, list_file):
        self.folder = os.path.join(root, "site")
        os.makedirs(self.folder)
        self.use_release(release)
        self.set_list(list_file)
        self.answers = {}
        self.server = webpage.PageServer(root, answers=self.answers)
        self.port = self.server.port

    def use_release(self, release):
        for name in os.listdir(release):
            if name != "tavr2.dat":
                link = os.path.join(self.folder, name)
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(os.path.join(release, name), link)

    def set_list(self, list_file):
        target = os.path.join(self.folder, "tavr2.dat")
        if os.path.lexists(target):
            os.remove(target)
        if list_file:
            shutil.copy(list_file, target)

    def answer_list_with(self, content_type, body):
        self.answers["/site/tavr2.dat"] = (200, content_type, body)

    def url(self, host="127.0.0.1"):
        return f"http://{host}:{self.port}/site/index.html"

    def stop(self):
        if self.server:
            self.server.close()
            self.server = None

    def close(self):
        self.stop()


class Session(page_test.ScratchSession):
    def __init__(self, args, site):
        self.args = args
        self.site = site
        self.scratch = webpage.scratch_dir(f"tavr2-offline-{args.engine}-")
        extra = [f"--host-resolver-rules=MAP {SCHOOL_HOST} 127.0.0.1"] if args.engine == "chromium" else []
        self.driver = webpage.start_browser(args.engine, arguments=extra)
        self.screen = webpage.Screen(self.driver, self.scratch)

    def window(self):
        return page_test.Window(self.driver, self.screen).find_client_area()

    def state(self):
        return self.driver.execute_async_script(STATE)

    def wait_kept(self):
        """Waits until the worker has its set and has taken over, and the list is kept: the page
        is ready to go offline."""
        last = [None]

        def probe():
            last[0] = self.state()
            return last[0] if last[0].get("sets") and last[0].get("list") and last[0].get("active") == "activated" \
                else None
        return wait_or_fail("the program and the list kept", page_test.STEP_SECONDS, probe,
                            lambda: f"the browser keeps {last[0]}")

    def note(self):
        return self.driver.execute_script(
            "const n = document.getElementById('note'); return n.hidden ? '' : n.textContent;")

    def asked(self, window):
        """Starts a run and gives the locality of the teacher's list that the first question
        asks, or None for another locality."""
        window.click("btQuestion")
        window.wait_read("laQuestion", "Fro1")
        shown = window.readings("edLocal0")
        found = [name for name in page_test.TEACHER_LIST if name in shown]
        return found[0] if found else None

    def check_console_clean(self):
        lines = webpage.console_lines(self.driver)
        expect(not lines, f"the page's console: {lines[:3] if lines else lines}")


def expect_file_not_found(session):
    box = page_test.Window(session.driver, session.screen)
    box.menu = 0
    box.wait_text("File not found.", seconds=page_test.WINDOW_APPEARS_SECONDS)
    page_test.answer_box(box, "OK")
    session.window().wait_read("laQuestion", "Fro:")


def case_offline(session, context):
    site = session.site
    session.driver.get(site.url())
    session.window()
    session.wait_kept()
    site.stop()
    session.driver.refresh()
    window = session.window()
    asked = session.asked(window)
    expect(asked, "offline, the first question is not from the kept list")
    expect(session.note() == KEPT_LIST_LINE, f"the page's line under the window reads {session.note()!r}")
    session.check_console_clean()


def case_new_list(session, context):
    site = session.site
    site.set_list(context.full_list)
    session.driver.get(site.url())
    session.window()
    session.wait_kept()
    site.set_list(context.teacher_list)
    session.driver.refresh()
    asked = session.asked(session.window())
    expect(asked, "after the new list, the first question is not from it")
    expect(session.note() == "", f"the page says {session.note()!r} with the list fetched")
    expect(session.state()["list"] == digest_of(context.teacher_list), "the kept list is not the new one")
    session.check_console_clean()


def case_list_removed(session, context):
    site = session.site
    session.driver.get(site.url())
    session.window()
    kept = session.wait_kept()["list"]
    site.set_list(None)
    session.driver.refresh()
    expect_file_not_found(session)
    expect(session.note() == "", f"the page says {session.note()!r} with no list on the server")
    expect(session.state()["list"] == kept, "the kept list changed")
    session.check_console_clean()


def not_a_list_case(content_type, body, with_kept):
    def case(session, context):
        site = session.site
        if with_kept:
            session.driver.get(site.url())
            session.window()
            kept = session.wait_kept()["list"]
            site.answer_list_with(content_type, body)
            session.driver.refresh()
            expect(session.asked(session.window()), "the first question is not from the kept list")
            expect(session.note() == KEPT_LIST_LINE, f"the page's line under the window reads {session.note()!r}")
            expect(session.state()["list"] == kept, "the kept list changed")
        else:
            site.answer_list_with(content_type, body)
            session.driver.get(site.url())
            expect_file_not_found(session)
            expect(session.state()["list"] is None, "the answer was kept as a list")
        session.check_console_clean()
    return case


def resources(session):
    return session.driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => new URL(e.name).pathname + new URL(e.name).search)")


def case_new_release(session, context):
    site = session.site
    old, new = build_of(context.page), build_of(context.next_release)
    session.driver.get(site.url())
    session.window()
    expect([old in name for name in session.wait_kept()["sets"]] == [True], "the first visit kept no set of its release")
    site.use_release(context.next_release)
    session.driver.refresh()
    session.window()
    started = session.driver.execute_script("return performance.timeOrigin")
    last = [None]

    # The new set's cache is there from its first file on; the release has taken over only once
    # the worker that filled it is the active one.
    def new_set():
        last[0] = session.state()
        return any(new in name for name in last[0]["sets"]) and last[0]["active"] == "activated" \
            and new in (last[0]["worker"] or "")
    wait_or_fail("the new release's set and its worker", page_test.WINDOW_APPEARS_SECONDS, new_set,
                 lambda: f"the browser keeps {last[0]}")
    expect(session.driver.execute_script("return performance.timeOrigin") == started,
           "the page reloaded while it ran")
    running = [name for name in resources(session) if re.search(r"/tavr2\.(js|wasm)\?v=", name)]
    expect(running and all(name.endswith(f"?v={old}") for name in running),
           f"the run that found the new release ran {running}")
    session.driver.refresh()
    session.window().wait_read("btQuestion", "Start")
    running = [name for name in resources(session) if re.search(r"/tavr2\.(js|wasm)\?v=", name)]
    expect(len(running) == 2 and all(name.endswith(f"?v={new}") for name in running),
           f"the next start ran {running}, not the whole release {new}")

    def only_new():
        last[0] = session.state()["sets"]
        return len(last[0]) == 1 and new in last[0][0]
    wait_or_fail("the old set gone", page_test.STEP_SECONDS, only_new,
                 lambda: f"the browser still keeps the sets {last[0]}")
    session.check_console_clean()


def case_plain_http(session, context):
    """Away from localhost, on plain http, there are no service workers: the page plays as before."""
    session.driver.get(session.site.url(SCHOOL_HOST))
    window = session.window()
    secure, worker = session.driver.execute_script("return [isSecureContext, 'serviceWorker' in navigator]")
    expect(not secure and not worker, f"the page on {SCHOOL_HOST} has a secure context {secure}, a worker {worker}")
    expect(session.asked(window), "the first question is not from the list")
    expect(session.note() == "", f"the page says {session.note()!r}")
    session.check_console_clean()


def case_installable(session, context):
    driver = session.driver
    driver.get(session.site.url())
    window = session.window()
    session.wait_kept()
    manifest = driver.execute_cdp_cmd("Page.getAppManifest", {})
    expect(not manifest.get("errors"), f"the manifest's errors: {manifest.get('errors')}")
    expect((manifest.get("manifest") or {}).get("name") == page_test.CAPTION,
           f"Chromium reads the app's name as {(manifest.get('manifest') or {}).get('name')!r}")
    parsed = json.loads(manifest.get("data") or "{}")
    expect(parsed.get("name") == page_test.CAPTION, f"the app's name is {parsed.get('name')!r}")
    short = parsed.get("short_name") or ""
    expect(0 < len(short) <= SHORT_NAME_LETTERS, f"the short name {short!r}")
    expect(parsed.get("display") == "standalone", f"the display is {parsed.get('display')!r}")
    errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors")
    expect(errors == [], f"Chromium's installability errors: {errors}")
    # The icons as the page links them, in their sizes.
    sizes = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const links = ['link[rel=apple-touch-icon]'].map(s => document.querySelector(s).href)
          .concat(['icon-192.png', 'icon-512.png'].map(n => new URL(n, location.href).href));
        Promise.all(links.map(src => new Promise(ok => { const i = new Image();
          i.onload = () => ok([i.naturalWidth, i.naturalHeight]); i.onerror = () => ok(null); i.src = src; })))
          .then(done);""")
    expect(sizes == [[180, 180], [192, 192], [512, 512]], f"the icons measure {sizes}")
    icons = sorted(icon.get("sizes") for icon in (parsed.get("icons") or []))
    expect(icons == ["192x192", "512x512"], f"the manifest's icons are {icons}")
    # The app's colours are the window's ground, beside the question's label.
    shot = session.screen.shot("ground")
    x, y = int(window.left + 300), int(window.top + window.menu + 66)
    ground = subprocess.run(["convert", shot, "-format", f"%[hex:p{{{x},{y}}}]", "info:"],
                            capture_output=True, text=True, check=True, timeout=30).stdout.strip()[:6].lower()
    theme = driver.execute_script("return document.querySelector('meta[name=theme-color]').content")
    for name, colour in (("theme colour", parsed.get("theme_color")), ("ground colour", parsed.get("background_color")),
                         ("page's theme colour", theme)):
        expect(str(colour).lower() == "#" + ground, f"the {name} {colour} is not the window's #{ground}")
    session.check_console_clean()


# name, the case, and what it needs of Chromium when it does
CASES = [
    ("offline after one visit: the kept list", case_offline, None),
    ("a new list while online: the next start asks from it", case_new_list, None),
    ("the list removed while online: File not found.", case_list_removed, None),
] + [(f"{name} in place of the list, a list kept: the kept one", not_a_list_case(kind, body, True), None)
     for name, kind, body in NOT_A_LIST] + [
    (f"{NOT_A_LIST[0][0]} in place of the list, none kept: File not found.",
     not_a_list_case(NOT_A_LIST[0][1], NOT_A_LIST[0][2], False), None),
    ("a new release: the next start runs it whole and the old set goes", case_new_release, None),
    ("plain http away from localhost: no worker, the page as before", case_plain_http,
     "a host name for 127.0.0.1 (its --host-resolver-rules)"),
    ("installable: manifest, icons and colours", case_installable, "DevTools' manifest and installability checks"),
]


class Context:
    def __init__(self, args, root):
        self.page = os.path.abspath(args.page)
        self.next_release = os.path.abspath(args.next_release)
        self.full_list = os.path.join(self.page, "tavr2.dat")
        self.teacher_list = os.path.abspath(args.teacher_list)
        self.root = root


def engine_has_workers(args):
    """Whether the engine runs service workers on a page from 127.0.0.1."""
    root = webpage.scratch_dir("tavr2-offline-probe-")
    site = Site(root, os.path.abspath(args.page), os.path.abspath(args.teacher_list))
    driver = webpage.start_browser(args.engine)
    try:
        driver.get(site.url())
        return driver.execute_script("return isSecureContext && 'serviceWorker' in navigator && !!window.caches")
    finally:
        driver.quit()
        site.close()
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engine", required=True, choices=["chromium", "webkitgtk"])
    parser.add_argument("--page", required=True)
    parser.add_argument("--next-release", required=True)
    parser.add_argument("--teacher-list", required=True)
    parser.add_argument("--keep", help="folder for the screenshots of failed cases")
    parser.add_argument("--only", help="run only the cases whose names hold this text")
    args = parser.parse_args()
    if build_of(args.page) == build_of(args.next_release):
        raise SystemExit("offline_test.py: the next release has the same build identifier")

    workers = engine_has_workers(args)
    failed = 0
    for name, case, chromium_only in CASES:
        if args.only and args.only not in name:
            continue
        if chromium_only and args.engine != "chromium":
            print(f"skipped: {args.engine}: {name}: needs Chromium's {chromium_only}", flush=True)
            continue
        if not workers and case is not case_plain_http:
            print(f"skipped: {args.engine}: {name}: the engine runs no service worker here", flush=True)
            continue
        root = webpage.scratch_dir("tavr2-offline-site-")
        opened = {}

        def start():
            opened["context"] = Context(args, root)
            opened["site"] = Site(root, opened["context"].page, opened["context"].teacher_list)
            return Session(args, opened["site"])
        try:
            failed += page_test.run_case(args.engine, name, start, lambda session: case(session, opened["context"]),
                                         page_test.keep_folder(args.keep, f"offline-{args.engine}-{name}"))
        finally:
            if "site" in opened:
                opened["site"].close()
            shutil.rmtree(root, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
