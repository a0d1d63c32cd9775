#!/usr/bin/python3
# What the page costs a browser: the bytes it fetches (as they lie on the disk and gzip-compressed,
# for servers that compress) and the time until its window is readable, beside the floor page,
# a page built the same way with one Qt window and one label in the window's font.
# Usage: web_bench.py --page FOLDER --page-file NAME --floor FOLDER --floor-file NAME [--runs N]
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
    files = sorted({path.lstrip("/") for path, status in server.requests if status == 200})
    rows = []
    for name in files:
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        rows.append((name, len(data), len(gzip.compress(data, GZIP_LEVEL))))
    return rows


def time_to_readable(folder, page_file, text, scratch):
    """Seconds from the navigation to the first frame whose window reads the text. Frames are
    captured as fast as DevTools gives them for a fixed time and read afterwards, so that the
    reading does not slow the capture down."""
    server = webpage.PageServer(folder)
    driver = webpage.start_browser("chromium")
    try:
        driver.get("about:blank")
        frames = []
        started = time.monotonic()
        driver.execute_script("location.href = arguments[0]", server.url(page_file))
        while time.monotonic() - started < CAPTURE_SECONDS:
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
            at = time.monotonic() - started
            path = os.path.join(scratch, f"frame-{len(frames):04d}.png")
            with open(path, "wb") as file:
                file.write(base64.b64decode(shot["data"]))
            frames.append((at, path))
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
    return frames[low][0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--page-file", default="index.html")
    parser.add_argument("--floor", required=True)
    parser.add_argument("--floor-file", default="index.html")
    parser.add_argument("--runs", type=int, default=5)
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
    times = {"page": [], "floor": []}
    for run in range(args.runs):
        for kind, folder, page_file in (("floor", args.floor, args.floor_file), ("page", args.page, args.page_file)):
            with tempfile.TemporaryDirectory(prefix=f"tavr2-bench-{kind}-") as scratch:
                times[kind].append(time_to_readable(folder, page_file, READABLE_TEXT[kind], scratch))
    floor = statistics.median(times["floor"])
    page = statistics.median(times["page"])
    for kind in ("floor", "page"):
        print(f"{kind:6s} median {statistics.median(times[kind]):.2f} s, fastest {min(times[kind]):.2f} s  "
              f"(runs: {', '.join(f'{t:.2f}' for t in times[kind])})")
    ratio = page / floor
    print(f"page / floor: {ratio:.2f} (goal at most {TIME_GOAL_RATIO}: {'met' if ratio <= TIME_GOAL_RATIO else 'NOT met'})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
