#!/bin/sh
# Runs a Windows program under Debian's 64-bit Wine, in the prefix WINEPREFIX names.
# Usage: cmake/wine-run.sh program.exe [argument ...]
#        cmake/wine-run.sh wineserver -k|-w   (ends the prefix's programs, or waits for them)
wine=${TAVR2_WINE:-/usr/lib/wine/wine64}
if [ ! -x "$wine" ]; then
    echo "wine-run.sh: no Wine at $wine (Debian's wine64 package)" >&2
    exit 127
fi
if [ "$1" = wineserver ]; then
    shift
    exec "${TAVR2_WINESERVER:-$(dirname "$wine")/wineserver64}" "$@"
fi
export WINELOADER="$wine"
export WINEDEBUG="${WINEDEBUG:--all}"
# Wine keeps every QT_ variable from a Windows program but hands WINEQT_X on as QT_X.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
exec "$wine" "$@"
