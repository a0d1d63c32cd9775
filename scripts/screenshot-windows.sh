#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: the Windows program from the ZIP that the Windows stage
# leaves in build-windows/, under Wine with Qt's windows platform on Xvfb, in the middle of a
# run, as scripts/screenshot.sh does for Linux.
# Usage: scripts/screenshot-windows.sh [ZIP]   (default: build-windows/Tavrin2-*-windows-x64.zip)
set -euo pipefail
cd "$(dirname "$0")/.."
zip=${1:-$(ls build-windows/Tavrin2-*-windows-x64.zip 2>/dev/null | head -n 1)}
[[ -f $zip ]] || { echo "no ZIP: run scripts/test.d/40-windows.sh first" >&2; exit 1; }

work=$(mktemp -d)
trap 'WINEPREFIX="$work/prefix" cmake/wine-run.sh wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
HOME=$work WINEPREFIX=$work/prefix scripts/windows-xvfb.sh "$(echo "$work"/Tavrin2-*/)" \
    --screenshot docs/screenshot-windows.png
