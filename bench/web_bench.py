#!/usr/bin/python3
# What the page costs a browser: the bytes it fetches (as they lie on the disk and gzip-compressed,
# for servers that compress) and the time until its window is readable, beside the floor page,
# a page built the same way with one Qt window and one label in the window's font: at a first
# visit, where that time goes, at a second visit with the page's service worker in place (the
# floor's from the browser's cache) and at a second visit with the server gone.
# Usage: web_bench.py --page FOLDER --page-file NAME --floor FOLDER --floor-file NAME [--runs N] [--first-only]
import argparse
import gzip
import os
import statistics
import sys
import tempfile
import time
import base64

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "lib"))
import webpage  # noqa: E402

MIB = 1024 * 1024
GZIP_GOAL = 5 * MIB
RAW_GOAL = 14 * MIB
TIME_GOAL_RATIO = 1.1
# Servers that compress mostly do so at zlib's default level.
GZIP_LEVEL = 6
# The text each window shows first: the quiz's title, the floor's one label.
READABLE_TEXT = {"page": "Uertschafte Quiz", "floor": "Uertschafte Quiz"}
WINDOW_BOX = (0, 0, 644, 382)
# Both windows are readable within a second here; the frames are read afterwards.
CAPTURE_SECONDS = 5


def readable(screen, shot, text):
    """Whether the window in the screenshot shows the text, in one of OCR's readings."""
    return any(text in " ".join(word for word, _ in reading) for reading in screen.words(shot, WINDOW_BOX))


def fetched_bytes(folder, page_file):
    """Loads the page once and sums what the browser asked the server for."""
    server = webpage.PageServer(folder)
    driver = webpage.start_browser("chromium")
    try:
        with tempfile.TemporaryDirectory(prefix="tavr2-bench-") as scratch:
            driver.get(server.url(page_file))
            screen = webpage.Screen(driver, scratch)
            webpage.deadline_wait("the window readable", 90,
                                  lambda: readable(screen, screen.shot(), READABLE_TEXT["page"]))
    finally:
        driver.quit()
        server.close()
    # The service worker asks for the page by its folder.
    files = sorted({path.lstrip("/") or page_file for path, status in server.requests if status == 200})
    rows = []
    for name in files:
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        rows.append((name, len(data), len(gzip.compress(data, GZIP_LEVEL))))
    return rows


# Marks the steps of a visit from the page's own hooks, in milliseconds since the navigation
# (performance.now()), finer than the screenshots: the module's script run, the WebAssembly
# compiled and instantiated, the module ready for its run dependencies (preRun), the list in,
# main() started, the window made (the program tells the page its size when the window is
# shown), the window drawn (the first WebGL or 2D draw on a canvas after that), the frame that
# shows it (the animation frame after that draw) and the accessibility elements made. The
# fetches' ends come from the browser's resource timing.
STEPS = """
window.__steps = {};
const mark = name => { if (!(name in __steps)) __steps[name] = performance.now(); };
const watchDraws = (proto, names) => { if (!proto) return; for (const name of names) { const draw = proto[name];
  if (!draw) continue;
  proto[name] = function () { if ('window made' in __steps && !('window drawn' in __steps)) { mark('window drawn');
      requestAnimationFrame(() => mark('frame shown')); }
    return draw.apply(this, arguments); }; } };
watchDraws(window.WebGLRenderingContext && WebGLRenderingContext.prototype, ['drawArrays', 'drawElements']);
watchDraws(window.WebGL2RenderingContext && WebGL2RenderingContext.prototype, ['drawArrays', 'drawElements']);
watchDraws(CanvasRenderingContext2D.prototype, ['putImageData', 'drawImage']);
for (const name of ['instantiateStreaming', 'instantiate']) { const make = WebAssembly[name];
  WebAssembly[name] = function () { const made = make.apply(this, arguments);
    made.then(() => mark('wasm instantiated'), () => {}); return made; }; }
let factory;
Object.defineProperty(window, 'createQtAppInstance', { configurable: true,
  get: () => factory,
  set: made => { mark('script run'); factory = config => {
    const preRun = config.preRun || [];
    config.preRun = preRun.map(run => module => { mark('module ready');
      const remove = module.removeRunDependency;
      module.removeRunDependency = id => { if (id === 'tavr2.dat') mark('list in'); remove(id); };
      run(module); });
    const initialized = config.onRuntimeInitialized;
    config.onRuntimeInitialized = () => { mark('main starts'); if (initialized) initialized(); };
    return made(config); }; } });
let page;
Object.defineProperty(window, 'tavr2Page', { configurable: true,
  get: () => page,
  set: made => { page = Object.assign({}, made, { fitWindow: (w, h) => { mark('window made'); made.fitWindow(w, h); } }); } });
new MutationObserver(() => { if (document.querySelector('[data-tavr2-id]')) mark('elements made'); })
  .observe(document, { subtree: true, childList: true });
"""
# The fetches' ends, from the resource timing: the module's script and WebAssembly, the list.
FETCHES = """
const ends = {};
for (const entry of performance.getEntriesByType('resource')) {
  const name = new URL(entry.name).pathname.split('/').pop();
  const kind = name.endsWith('.wasm') ? 'wasm fetched' : name === 'tavr2.dat' ? 'list fetched'
    : name.endsWith('.js') && name !== 'tavr2-sw.js' ? 'script fetched' : null;
  if (kind && !(kind in ends) && entry.responseEnd > 0) ends[kind] = entry.responseEnd;
}
return Object.assign(ends, window.__steps || {});
"""
# The steps in the order a visit takes them, and the phases between them that the report gives.
STEP_ORDER = ("script fetched", "list fetched", "script run", "wasm fetched", "wasm instantiated", "module ready",
              "list in", "main starts", "window made", "window drawn", "frame shown", "elements made")
PHASES = (("navigation", "script fetched"), ("script fetched", "wasm instantiated"),
          ("wasm instantiated", "main starts"), ("main starts", "window made"), ("window made", "window drawn"),
          ("window drawn", "frame shown"), ("navigation", "frame shown"))


def capture(driver, url, scratch):
    """Navigates to url and captures frames as fast as DevTools gives them for a fixed time."""
    driver.get("about:blank")
    frames = []
    started = time.monotonic()
    driver.execute_script("location.href = arguments[0]", url)
    while time.monotonic() - started < CAPTURE_SECONDS:
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        at = time.monotonic() - started
        path = os.path.join(scratch, f"frame-{len(frames):04d}.png")
        with open(path, "wb") as file:
            file.write(base64.b64decode(shot["data"]))
        frames.append((at, path))
    return frames


def wait_worker(driver):
    """Waits until the page's service worker keeps its set of the program."""
    webpage.deadline_wait("the service worker's set", 60, lambda: driver.execute_async_script(
        "const done = arguments[0]; caches.keys().then(names => done(names.some(n => n.startsWith('tavr2-program '))))"))


def time_to_readable(folder, page_file, text, scratch, visit="first"):
    """Seconds from the navigation to the first frame whose window reads the text, and the
    page's steps at that visit. A second visit follows a first one in the same browser, which
    has the page's service worker or (with the worker bypassed, as for the floor) the
    browser's cache; "offline" is a second visit with the server gone. Frames are read after
    the capture, so that the reading does not slow the capture down."""
    server = webpage.PageServer(folder)
    driver = webpage.start_browser("chromium")
    try:
        if visit == "cached":
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
        if visit != "first":
            driver.get(server.url(page_file))
            webpage.deadline_wait("the first visit readable", 90, lambda: readable(
                webpage.Screen(driver, scratch), webpage.Screen(driver, scratch).shot("first"), text))
            if visit != "cached":
                wait_worker(driver)
            if visit == "offline":
                server.close()
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": STEPS})
        frames = capture(driver, server.url(page_file), scratch)
        steps = driver.execute_script(FETCHES)
    finally:
        driver.quit()
        server.close()
    # The first readable frame: frames only become readable and stay so.
    low, high = 0, len(frames) - 1
    reader = webpage.Screen(None, scratch)
    if not readable(reader, frames[high][1], text):
        raise RuntimeError(f"{folder}: the window never read {text!r}")
    while low < high:
        middle = (low + high) // 2
        if readable(reader, frames[middle][1], text):
            high = middle
        else:
            low = middle + 1
    return frames[low][0], steps


def report(title, times, floor_kind="floor", page_kind="page"):
    floor = statistics.median(times[floor_kind])
    page = statistics.median(times[page_kind])
    print(f"-- {title}")
    for kind in (floor_kind, page_kind):
        print(f"{kind:8s} median {statistics.median(times[kind]):.2f} s, fastest {min(times[kind]):.2f} s  "
              f"(runs: {', '.join(f'{t:.2f}' for t in times[kind])})")
    return page / floor


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--page-file", default="index.html")
    parser.add_argument("--floor", required=True)
    parser.add_argument("--floor-file", default="index.html")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--first-only", action="store_true", help="time only the first visits, page and floor")
    args = parser.parse_args()

    print("== bytes a browser fetches for the page")
    rows = fetched_bytes(args.page, args.page_file)
    for name, raw, packed in rows:
        print(f"{name:32s} {raw:10d} bytes  {packed:10d} gzip")
    raw = sum(row[1] for row in rows)
    packed = sum(row[2] for row in rows)
    print(f"{'all':32s} {raw:10d} bytes  {packed:10d} gzip   ({raw / MIB:.2f} MiB, {packed / MIB:.2f} MiB gzip)")
    print(f"goal: at most {RAW_GOAL / MIB:.0f} MiB raw: {'met' if raw <= RAW_GOAL else 'NOT met'}; "
          f"at most {GZIP_GOAL / MIB:.0f} MiB gzip: {'met' if packed <= GZIP_GOAL else 'NOT met'}")

    print(f"== time to the window readable, {args.runs} runs each, taken in turns")
    # kind: (folder, page file, visit)
    kinds = {"floor": (args.floor, args.floor_file, "first"), "page": (args.page, args.page_file, "first"),
             "floor 2": (args.floor, args.floor_file, "cached"), "page 2": (args.page, args.page_file, "worker"),
             "offline": (args.page, args.page_file, "offline")}
    if args.first_only:
        kinds = {kind: kinds[kind] for kind in ("floor", "page")}
    times = {kind: [] for kind in kinds}
    steps = {kind: [] for kind in kinds}
    for run in range(args.runs):
        for kind, (folder, page_file, visit) in kinds.items():
            with tempfile.TemporaryDirectory(prefix="tavr2-bench-") as scratch:
                seconds, marks = time_to_readable(folder, page_file, READABLE_TEXT[kind.split()[0]
                                                  if kind != "offline" else "page"], scratch, visit)
            times[kind].append(seconds)
            steps[kind].append(marks)
    ratio = report("a first visit", times)
    print(f"page / floor: {ratio:.2f} (goal at most {TIME_GOAL_RATIO}: {'met' if ratio <= TIME_GOAL_RATIO else 'NOT met'})")
    shown = {kind: [run["frame shown"] for run in steps[kind] if "frame shown" in run] for kind in ("floor", "page")}
    if shown["floor"] and shown["page"]:
        print(f"page / floor by the frame shown, from the page's steps: median "
              f"{statistics.median(shown['page']) / statistics.median(shown['floor']):.2f}, fastest "
              f"{min(shown['page']) / min(shown['floor']):.2f}")
    if not args.first_only:
        print(f"page's second visit, with its service worker, / floor's, from the browser's cache: "
              f"{report('a second visit', times, 'floor 2', 'page 2'):.2f}")
        print(f"page's second visit offline / its second visit online: "
              f"{report('offline', times, 'page 2', 'offline'):.2f}")
    print("-- where a visit's time goes: the medians of the page's steps, ms after the navigation")
    for kind in kinds:
        names = [name for name in STEP_ORDER if any(name in run for run in steps[kind])]
        cells = [f"{name} {statistics.median(run[name] for run in steps[kind] if name in run):.0f}" for name in names]
        print(f"{kind:8s} " + ", ".join(cells))
    print("-- the phases of a first visit, ms: median (fastest), page against floor")
    for first, last in PHASES:
        cells = []
        for kind in ("floor", "page"):
            spans = [run[last] - run.get(first, 0) for run in steps[kind]
                     if last in run and (first in run or first == "navigation")]
            cells.append(f"{statistics.median(spans):6.0f} ({min(spans):4.0f})" if spans else "     -")
        print(f"{first + ' to ' + last:40s} floor {cells[0]}   page {cells[1]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
