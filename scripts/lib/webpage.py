# The page in a real browser for the web tests and the web benchmark: a static server on
# 127.0.0.1, a WebDriver session of headless Chromium or of WebKitGTK (under Xvfb), and the
# window read back as a person sees it, through screenshots and OCR.
import functools
import http.server
import inspect
import io
import os
import subprocess
import tempfile
import threading
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.webkitgtk.service import Service as WebKitGTKService

# Every WebDriver command gives up after this long: a page that hangs must not hang the run.
COMMAND_TIMEOUT_SECONDS = 60
PAGE_LOAD_TIMEOUT_SECONDS = 60
SCRIPT_TIMEOUT_SECONDS = 30
# Qt's 17-pixel text, enlarged three and four times, under tesseract's Luxembourgish and
# English models.
OCR_READINGS = (("ltz", 300), ("eng", 300), ("ltz", 400), ("eng", 400))
# tesseract's OpenMP threads spin while they wait for each other: on a loaded machine one
# reading of the whole page took 51 s with them and 0.4 s with one thread.
OCR_ENVIRONMENT = dict(os.environ, OMP_THREAD_LIMIT="1")
WINDOW_SIZE = (1024, 768)
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
# WebKitGTK 2.50's in-place interpreter of WebAssembly (IPInt) now and then crashes the web
# process while the page starts on a loaded machine: a segfault in the interpreter's own opcode
# handlers (local.get; one that reloads the interpreter's state from the stack), whose pointer
# to the bytecode or to the locals is garbage. Nothing a module does can reach that state, so
# no change of the page avoids it. The test browser runs the module without that interpreter,
# in JavaScriptCore's other wasm tiers: the same module, page and worker as a user's. The
# driver, MiniBrowser and its web process inherit the environment.
# Its other tiers now and then stop the module with "Out of bounds memory access" at a random
# place, even inside main() before any event, where the same code runs on the same input at
# every start: some 0.3 % of fresh starts on a loaded machine. With JavaScriptCore compiling on
# the page's own thread instead of beside it (useConcurrentJIT off) none came in 873 starts,
# against 10 in 3 088 with it on; OSR, the optimising tier, fast memory and concurrent GC
# turned off each kept them.
WEBKIT_ENVIRONMENT = {"JSC_useWasmIPInt": "0", "JSC_useConcurrentJIT": "0"}


class StepTimeout(Exception):
    """A step of a browser test did not finish in its time."""


class PageServer:
    """A static web server of a folder on 127.0.0.1, with a note of every path it was asked for.
    answers maps a path to (status, content type, body) served in place of the file there, as a
    network's login page answers every request. A port given again serves the same origin anew
    after close()."""

    def __init__(self, root, port=0, answers=None):
        self.root = root
        self.requests = []
        self.answers = answers if answers is not None else {}
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def send_head(self):
                path = urllib.parse.urlsplit(self.path).path
                if path in server.answers:
                    status, content_type, body = server.answers[path]
                    self.send_response(status)
                    self.send_header("Content-Type", content_type)
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    server.requests.append((path, status))
                    return io.BytesIO(body)
                result = super().send_head()
                server.requests.append((path, self._status))
                return result

            def send_response(self, code, message=None):
                self._status = code
                super().send_response(code, message)

        # .wasm must come as application/wasm, or the browser will not compile it while it loads.
        Handler.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                                      **{".wasm": "application/wasm", ".js": "text/javascript"})
        self._httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", port), functools.partial(Handler, directory=root))
        self.port = self._httpd.server_address[1]
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path.lstrip('/')}"

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()


def deadline_wait(what, seconds, probe, interval=0.1):
    """Asks probe() until it gives something true, at most for the given time."""
    end = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise StepTimeout(f"{what}: not within {seconds} s")
        time.sleep(interval)


def start_browser(engine, touch=False, arguments=()):
    """A WebDriver session of 'chromium' (headless) or 'webkitgtk' (needs a display: Xvfb);
    arguments go to Chromium's command line."""
    RemoteConnection.set_timeout(COMMAND_TIMEOUT_SECONDS)
    if engine == "chromium":
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--enable-unsafe-swiftshader", "--disable-gpu-sandbox",
                         f"--window-size={WINDOW_SIZE[0]},{WINDOW_SIZE[1]}", "--hide-scrollbars",
                         "--disable-background-networking", "--no-first-run",
                         "--force-device-scale-factor=1") + tuple(arguments):
            options.add_argument(argument)
        # Chromium's sandbox refuses to start as root; a user's run keeps it.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = ChromeService(executable_path="/usr/bin/chromedriver")
        driver = webdriver.Chrome(service=service, options=options)
        if touch:
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    elif engine == "webkitgtk":
        os.environ.update(WEBKIT_ENVIRONMENT)
        options = webdriver.WebKitGTKOptions()
        options.binary_location = webkit_browser()
        options.add_argument("--automation")
        # Selenium 4.8 (Debian 12) takes the driver's path itself, later ones only in a Service.
        if "service" in inspect.signature(webdriver.WebKitGTK.__init__).parameters:
            service = WebKitGTKService(executable_path=WEBKIT_DRIVER)
            driver = webdriver.WebKitGTK(service=service, options=options)
        else:
            driver = webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options)
        driver.set_window_size(*WINDOW_SIZE)
    else:
        raise ValueError(f"no such browser engine: {engine}")
    driver.set_page_load_timeout(PAGE_LOAD_TIMEOUT_SECONDS)
    driver.set_script_timeout(SCRIPT_TIMEOUT_SECONDS)
    return driver


def webkit_browser():
    for version in ("4.1", "4.0"):
        path = f"/usr/lib/x86_64-linux-gnu/webkit2gtk-{version}/MiniBrowser"
        if os.path.exists(path):
            return path
    raise FileNotFoundError("WebKitGTK's MiniBrowser is not installed")


# What the console shows that is not the page's: the browser's own line for a request that failed
# (a list the server does not have, a server that is gone) and the GPU driver's notes on the
# screenshots' read-back.
NOT_THE_PAGES = ("network", "rendering")


def console_lines(driver):
    """The page's console lines of level warning and error, without the browser's own (Chromium
    only: None in WebKitGTK, whose driver keeps no log)."""
    try:
        entries = driver.get_log("browser")
    except Exception:
        return None
    return [entry["message"] for entry in entries
            if entry.get("level") in ("SEVERE", "WARNING") and entry.get("source") not in NOT_THE_PAGES]


# What a failed case's page shows beside its screenshots: where it is, whether it loaded and is
# visible, the page's own lines, the canvases that Qt draws on, the focus, and whether the
# browser still gives the page animation frames, which Qt draws in.
PAGE_STATE = """
const done = arguments[arguments.length - 1];
const line = id => { const e = document.getElementById(id); return e ? (e.hidden ? 'hidden' : JSON.stringify(e.textContent)) : 'none'; };
// Asking a canvas for the kind of context it already has gives that one back.
const context = c => { try { return c.getContext('webgl2') || c.getContext('webgl'); } catch (e) { return null; } };
const canvases = Array.from(document.querySelectorAll('canvas'), c => c.width + 'x' + c.height +
  (context(c) && context(c).isContextLost() ? ' (its WebGL context lost)' : '')).join(' ') || 'none';
const focused = document.activeElement ? document.activeElement.tagName.toLowerCase() : 'none';
const worker = navigator.serviceWorker && navigator.serviceWorker.controller ? 'in control' : 'not in control';
const state = `${location.href}, ${document.readyState}, ${document.visibilityState}, status line ${line('status')}, ` +
              `note ${line('note')}, canvases ${canvases}, focus on ${focused}, service worker ${worker}`;
const timer = setTimeout(() => done(state + ', no animation frame within 2 s'), 2000);
requestAnimationFrame(() => { clearTimeout(timer); done(state + ', animation frames come'); });
"""


def page_state(driver):
    """One line on what the page shows, for a failure's report; the browser's own error when it
    no longer answers."""
    try:
        state = driver.execute_async_script(PAGE_STATE)
    except Exception as error:
        return f"the page does not answer: {type(error).__name__}: {str(error).strip()[:300]}"
    lines = console_lines(driver)
    return state + (f", console {lines[-5:]}" if lines else "")


def console_errors(driver):
    """The page's console lines of level error (Chromium only; WebKitGTK's driver keeps no log)."""
    try:
        entries = driver.get_log("browser")
    except Exception:
        return None
    return [entry["message"] for entry in entries if entry.get("level") == "SEVERE"]


class Screen:
    """The window as the browser draws it: screenshots, crops and OCR."""

    def __init__(self, driver, scratch):
        self.driver = driver
        self.scratch = scratch
        self._count = 0

    def shot(self, name="shot"):
        self._count += 1
        path = os.path.join(self.scratch, f"{self._count:03d}-{name}.png")
        if not self.driver.save_screenshot(path):
            raise RuntimeError("the browser gave no screenshot")
        return path

    def _scaled(self, shot, box, percent, inset=0, negate=False):
        left, top, width, height = (int(value) for value in box)
        left, top, width, height = left + inset, top + inset, width - 2 * inset, height - 2 * inset
        out = shot[:-4] + f"-{left}-{top}-{width}x{height}-{percent}{'-negated' if negate else ''}.png"
        if not os.path.exists(out):
            subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage",
                            "-colorspace", "Gray"] + (["-negate", "-normalize"] if negate else []) +
                           ["-filter", "Lanczos", "-resize", f"{percent}%",
                            "-bordercolor", "white", "-border", "20", out],
                           check=True, timeout=30)
        return out

    def readings(self, shot, box, whitelist=None, inset=0, negate=False):
        """What tesseract reads in box (left, top, width, height) of a screenshot, as one line,
        under each of its readings (two languages, two scales): the Luxembourgish model keeps
        the diacritics that the English one drops, the English one the digits and the colons
        that the other misreads. A text that one of them reads exactly is on the screen. Light text
        on a dark ground (a title bar) is read negated."""
        found = []
        for language, percent in OCR_READINGS:
            command = ["tesseract", self._scaled(shot, box, percent, inset, negate), "-", "-l", language, "--psm", "7"]
            if whitelist:
                command += ["-c", f"tessedit_char_whitelist={whitelist}"]
            result = subprocess.run(command, capture_output=True, text=True, check=True, timeout=30,
                                    env=OCR_ENVIRONMENT)
            text = " ".join(result.stdout.split())
            if text not in found:
                found.append(text)
        return found

    def differing_pixels(self, first, second, box):
        """How many pixels of box differ between two screenshots."""
        left, top, width, height = (int(value) for value in box)
        crops = []
        for shot in (first, second):
            crop = shot[:-4] + f"-{left}-{top}-{width}x{height}-exact.png"
            subprocess.run(["convert", shot, "-crop", f"{width}x{height}+{left}+{top}", "+repage", crop],
                           check=True, timeout=30)
            crops.append(crop)
        # compare prints the count on standard error and exits 1 when the images differ.
        result = subprocess.run(["compare", "-metric", "AE", crops[0], crops[1], "null:"],
                                capture_output=True, text=True, timeout=30)
        if result.returncode > 1:
            raise RuntimeError(f"compare failed: {result.stderr}")
        return int(float(result.stderr.split()[0]))

    def words(self, shot, box=None):
        """The words that tesseract finds (in a box of the screenshot) under each of its
        readings at the smaller scale, in reading order, each with its box on the page."""
        box = box or (0, 0) + tuple(int(v) for v in self.driver.execute_script("return [innerWidth, innerHeight]"))
        readings = []
        for language, percent in OCR_READINGS[:2]:
            found = []
            readings.append(found)
            result = subprocess.run(["tesseract", self._scaled(shot, box, percent), "-", "-l", language,
                                     "--psm", "11", "tsv"],
                                    capture_output=True, text=True, check=True, timeout=60,
                                    env=OCR_ENVIRONMENT)
            factor = percent / 100
            for line in result.stdout.splitlines()[1:]:
                cells = line.split("\t")
                if len(cells) < 12 or not cells[11].strip():
                    continue
                # The scaled image has a border of 20 pixels around the crop.
                x, y, w, h = (int(value) for value in cells[6:10])
                found.append((cells[11].strip(), (box[0] + (x - 20) / factor, box[1] + (y - 20) / factor,
                                                  w / factor, h / factor)))
        return readings


def click_at(driver, x, y):
    """A mouse click at a point of the page's viewport."""
    actions = ActionBuilder(driver)
    actions.pointer_action.move_to_location(int(x), int(y))
    actions.pointer_action.click()
    actions.perform()


def type_keys(driver, text):
    ActionChains(driver).send_keys(text).perform()


def select_all(driver):
    """Ctrl+A, as a person selects the whole text of a field."""
    ActionChains(driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).perform()


def tap_at(driver, x, y):
    """A finger's tap at a point of the page, as a touch screen sends it (Chromium)."""
    point = {"x": int(x), "y": int(y), "id": 1}
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [point]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def scratch_dir(prefix):
    return tempfile.mkdtemp(prefix=prefix)
