#!/usr/bin/env bash
# Tries the Windows installer under Wine: the silent install (/S) puts the files, the Start-menu
# shortcut (started in the program's folder) and the Apps & Features entry in place, the
# installed program starts there with its list, and the silent uninstall leaves nothing behind.
# Usage: scripts/windows-installer-check.sh SETUP.EXE ZIP
# Wine runs in WINEPREFIX, which should be fresh; prints one line per check, "ok" or "FAILED",
# and exits non-zero when a check failed.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
setup=$(realpath "$1")
zip=$(realpath "$2")
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix to run in}"
wine=$here/cmake/wine-run.sh
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin2'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/scripts/lib/checks.sh"

# lnk_working_folder FILE: the working folder a shell link names (its WORKING_DIR string,
# ASCII only), after the header, the item list and the link information it may carry.
lnk_working_folder() {
    local -a b
    mapfile -t b < <(od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d')
    u16() { echo $((b[$1] | b[$1 + 1] << 8)); }
    u32() { echo $((b[$1] | b[$1 + 1] << 8 | b[$1 + 2] << 16 | b[$1 + 3] << 24)); }
    local flags pos=76 width=1 count i text=
    flags=$(u32 20)
    ((flags & 0x80)) && width=2
    ((flags & 0x1)) && pos=$((pos + 2 + $(u16 $pos)))
    ((flags & 0x2)) && pos=$((pos + $(u32 $pos)))
    for bit in 0x4 0x8 0x10; do
        ((flags & bit)) || continue
        count=$(u16 $pos)
        pos=$((pos + 2))
        if ((bit == 0x10)); then
            for ((i = 0; i < count; ++i)); do
                ((b[pos + i * width] != 0)) || continue
                text+=$(printf "\\$(printf '%03o' "${b[pos + i * width]}")")
            done
            echo "$text"
            return 0
        fi
        pos=$((pos + count * width))
    done
    return 1
}
windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
registry_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' \
        | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

"$wine" wineboot --init >"$work/wineboot.log" 2>&1
"$wine" "$setup" /S
"$here/cmake/wine-run.sh" wineserver -w
folder=$(find "$WINEPREFIX/drive_c/users" -maxdepth 6 -type d -path '*/AppData/Local/Programs/Tavrin2' | head -n 1)
start_menu=$(find "$WINEPREFIX/drive_c/users" -maxdepth 8 -type d -path '*/Start Menu/Programs' | head -n 1)
shortcut=$start_menu/Tavrin2.lnk

check "the install lands in %LOCALAPPDATA%\\Programs\\Tavrin2" test -n "$folder"
folder=${folder:-$work/none}
unzip -Z1 "$zip" | sed -n 's|^[^/]*/||p' | sed '/\/$/d;/^$/d' | sort >"$work/zip-files"
(cd "$folder" 2>/dev/null && find . -type f -printf '%P\n' | sort) >"$work/installed-files" || true
echo uninstall.exe | sort - "$work/zip-files" >"$work/expected-files"
check "it installs the ZIP's files and its uninstaller, nothing else" \
    diff "$work/expected-files" "$work/installed-files"
check "the Start-menu shortcut is there" test -f "$shortcut"
install_windows=$(windows_path "$folder")
check "the shortcut starts the program in its folder ($install_windows)" \
    eval '[[ -f $shortcut && "$(lnk_working_folder "$shortcut")" == "$install_windows" ]]'
check "Apps & Features lists it with its folder and uninstaller" \
    eval '[[ "$(registry_value InstallLocation)" == "$install_windows" &&
             "$(registry_value UninstallString)" == "\"$install_windows\\uninstall.exe\"" ]]'
check "the installed program starts in its folder with the list loaded" \
    eval '"$here/scripts/windows-xvfb.sh" "$folder" --window-only >"$work/run.log" || { sed "s/^/    /" "$work/run.log"; false; }'

"$wine" "$folder/uninstall.exe" /S || true
# The uninstaller goes on from a copy of itself in the temporary folder.
"$wine" wineserver -w
check "the silent uninstall removes the folder" test ! -e "$folder"
check "and the shortcut" test ! -e "$shortcut"
check "and the Apps & Features entry" eval '! "$wine" reg query "$uninstall_key" >/dev/null 2>&1'
exit "$failed"
