#!/usr/bin/env bash
# CI stage: the quiz in the browser. The layers without a window (toolkit, data, quiz) built
# with emscripten and their tests run under node; the page built with the Qt for the browser
# (scripts/build-web.sh, the Qt cached) and driven in headless Chromium and in WebKitGTK under
# Xvfb, served from 127.0.0.1: the desktop cases, the phone screens, offline play and the web
# app; and read through the browsers' accessibility trees beside the desktop program's (built
# natively for that). The page and its ZIP are left in build-web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
checkout=$(pwd)
source scripts/lib/tally.sh

werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
jobs=$(nproc)
((jobs > 4)) && jobs=4
export NODE_PATH=/usr/share/nodejs
# Each browser's page test ends by then, whatever hangs (its own waits have shorter deadlines,
# and say what they saw; this one covers xvfb-run's wait for its display too).
page_test_seconds=1200

scratch=$(mktemp -d /tmp/tavr2-web.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
status=0
build=$checkout/build-web
keep=$build/failed-screens
layers=$scratch/layers

layers_for_the_browser() {
    emcmake cmake -S . -B "$layers" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVR2_QT=OFF -DTAVR2_BENCH=OFF \
        -DTAVR2_WERROR="$werror" &&
        cmake --build "$layers" -j "$jobs" &&
        count_ctest ctest --test-dir "$layers" --output-on-failure -j "$jobs"
}

# The page, and the native data tool that packs the teacher's list for it.
the_page() {
    bash scripts/build-web.sh "$build" &&
        cmake --build "$build-tool" --target tavr2 -j "$jobs" >>"$build-tool.log" 2>&1 &&
        "$build-tool/tools/datatool/tavr2-data" pack tests/web/teacher.csv "$scratch/teacher.dat" &&
        ls -l "$build"/Tavrin2-*-web.zip
}

# The next release of the same page for the offline cases: another build identifier, made by
# the page's own script from the module with one line more.
next_release() {
    local module=$scratch/next-module
    mkdir -p "$module" && cp "$page/tavr2.wasm" "$module/" &&
        { cat "$page/tavr2.js" && echo "// the next release"; } >"$module/tavr2.js" &&
        cmake -DMODULE="$module/tavr2.js" -DPAGE_DIR="$scratch/next" -DTEMPLATE=packaging/web/index.html.in \
            -DTEXTS=app/texts.h -P packaging/web/page.cmake &&
        cp "$page/tavr2.dat" "$scratch/next/"
}

step "the layers for the browser, tested under node" layers_for_the_browser || status=1
step "building the page" the_page || status=1
page=$build/web
[[ -f $page/index.html ]] || exit 1
step "the next release of the page" next_release || status=1
rm -rf "$keep"
step "the page in Chromium" tally_checks timeout "$page_test_seconds" /usr/bin/python3 tests/web/page_test.py --engine chromium \
    --page "$page" --teacher-list "$scratch/teacher.dat" --keep "$keep" || status=1
# WebKitGTK, Safari's engine, draws only on a display.
step "the page in WebKitGTK" tally_checks timeout "$page_test_seconds" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 \
    tests/web/page_test.py --engine webkitgtk --page "$page" --teacher-list "$scratch/teacher.dat" \
    --keep "$keep" || status=1
step "the page on phones in Chromium" tally_checks timeout "$page_test_seconds" /usr/bin/python3 tests/web/phone_test.py --engine chromium \
    --page "$page" --teacher-list "$scratch/teacher.dat" --keep "$keep" || status=1
step "the page on phones' sizes in WebKitGTK" tally_checks timeout "$page_test_seconds" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 \
    tests/web/phone_test.py --engine webkitgtk --page "$page" --teacher-list "$scratch/teacher.dat" \
    --keep "$keep" || status=1
step "the page offline and as a web app in Chromium" tally_checks timeout "$page_test_seconds" /usr/bin/python3 tests/web/offline_test.py \
    --engine chromium --page "$page" --next-release "$scratch/next" --teacher-list "$scratch/teacher.dat" \
    --keep "$keep" || status=1
step "the page offline in WebKitGTK" tally_checks timeout "$page_test_seconds" xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 \
    tests/web/offline_test.py --engine webkitgtk --page "$page" --next-release "$scratch/next" \
    --teacher-list "$scratch/teacher.dat" --keep "$keep" || status=1
# The page as a screen reader gets it: Chromium's accessibility tree through the DevTools
# protocol, then WebKitGTK's and the desktop program's through AT-SPI, on a private session and
# accessibility bus.
step "the page's accessibility tree in Chromium" tally_checks timeout "$page_test_seconds" /usr/bin/python3 tests/web/accessibility_test.py \
    --engine chromium --page "$page" --teacher-list "$scratch/teacher.dat" || status=1
step "the page and the desktop window through AT-SPI" tally_checks timeout "$page_test_seconds" dbus-run-session -- xvfb-run -a \
    -s "-screen 0 1280x1024x24" /usr/bin/python3 tests/web/accessibility_test.py --engine atspi --page "$page" \
    --teacher-list "$scratch/teacher.dat" --desktop-program "$build-tool/app/tavr2" || status=1
[[ -d $keep ]] && echo "Screenshots of the failed cases: $keep"
exit "$status"
