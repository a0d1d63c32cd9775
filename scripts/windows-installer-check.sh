#!/usr/bin/env bash
# Tries the Windows installer under Wine on Xvfb, each story in a fresh prefix of its own:
# - the pages, driven with the keyboard: the licence summary, the folder, the last page's
#   "Start Tavrin2", which starts the launcher and through it the quiz; then the uninstaller's
#   pages;
# - what an install puts in place (the ZIP's files with Windows line endings, the shortcut to the
#   launcher, the Apps & Features entry with version and size, the program's icon on installer
#   and uninstaller) and what the uninstall takes away again (every folder it made);
# - a class list in the user's folder through install, reinstall, upgrade to a changed list and
#   uninstall, byte for byte, beside an untouched copy that follows the new list;
# - the hand-over of a list that an older install kept in the program folder, and of one that
#   the user edited there after an install, through reinstall, upgrade and uninstall;
# - the user's list folder refused as the install folder, in every spelling of it.
# Each wait on Wine and on a window has a deadline and says what it last saw; a command that
# fails between the checks stops the script with a FAILED line that names it.
# Usage: scripts/windows-installer-check.sh SETUP.EXE ZIP UPGRADE_SETUP.EXE UPGRADE_VERSION
# UPGRADE_SETUP.EXE is the same program with a changed list, under UPGRADE_VERSION.
# WINEPREFIX names the folder under which the prefixes are made; prints one line per check,
# "ok" or "FAILED", and exits non-zero when a check failed.
set -euo pipefail
export LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")/.." && pwd)
setup=$(realpath "$1")
zip=$(realpath "$2")
upgrade_setup=$(realpath "$3")
upgrade_version=$4
: "${WINEPREFIX:?WINEPREFIX must name the folder for the Wine prefixes}"
prefixes=$WINEPREFIX
mkdir -p "$prefixes"
wine=$here/cmake/wine-run.sh
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin2'
version=$(sed -n 's/^project(Tavrin2 VERSION \([0-9][0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
quiz_caption='Lëtzebuerger Uertschaften'
wait_tenths=300
# How long an install, an uninstall or Wine's start of a prefix may take, in seconds.
wine_seconds=300

work=$(mktemp -d)
# What Wine and the programs run here say, shown when the script stops early.
wine_log=$work/wine.log
xvfb_pid=
cleanup() {
    "$wine" wineserver -k >/dev/null 2>&1 || true
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
source "$here/scripts/lib/checks.sh"
source "$here/scripts/lib/xwindow.sh"
source "$here/scripts/lib/wine.sh"

start_xvfb "$work"

# The payload that the installers carry: the ZIP's files, and the two lists.
mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
zip_root=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d | head -n 1)
(cd "$zip_root" && find . -type f -printf '%P\n' | sort) >"$work/zip-files"
shipped_list=$zip_root/tavr2.dat

# --- Helpers --------------------------------------------------------------------------------

# new_prefix NAME: a fresh prefix, with Windows' fonts for the pages and the quiz; sets
# local_appdata, programs (the Programs folder under it), folder (the install folder),
# user_folder (the launcher's folder for the user's list) and start_menu.
new_prefix() {
    "$wine" wineserver -k >/dev/null 2>&1 || true
    export WINEPREFIX=$prefixes/$1
    within "$wine_seconds" "$wine" wineboot --init >>"$wine_log" 2>&1
    wine_wait "$wine_seconds"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    local_appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' | head -n 1)
    start_menu=$(find "$WINEPREFIX/drive_c/users" -maxdepth 8 -type d -path '*/Start Menu/Programs' | head -n 1)
    programs=$local_appdata/Programs
    folder=$programs/Tavrin2
    user_folder=$local_appdata/Tavrin2
}
# windows_path PATH: PATH as the prefix's programs see it, C: for the prefix's drive_c and Z:
# for the rest, as Wine maps them; worked out here rather than asked of winepath, which would
# start a program in the prefix for it.
windows_path() {
    local path drive_c
    path=$(realpath -ms "$1")
    drive_c=$(realpath -ms "$WINEPREFIX/drive_c")
    if [[ $path == "$drive_c" || $path == "$drive_c"/* ]]; then
        path=C:${path#"$drive_c"}
    else
        path=Z:$path
    fi
    path=${path//\//\\}
    if [[ $path == *: ]]; then path+=\\; fi
    echo "$path"
}
registry_value() {
    { within "$wine_seconds" "$wine" reg query "$uninstall_key" /v "$1" 2>>"$wine_log" || true; } | tr -d '\r' \
        | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
# A failed install shows in the checks after it; one that does not end stops the script.
silent() {
    within "$wine_seconds" "$wine" "$@" /S >>"$wine_log" 2>&1 || true
    wine_wait "$wine_seconds"
}
# The uninstaller goes on from a copy of itself in the temporary folder, which the wait for the
# wineserver covers.
silent_uninstall() { silent "$folder/uninstall.exe"; }
same() { cmp -s "$1" "$2"; }

# find_window CAPTION: the id of a visible window with that caption, once there is one. The
# installer's pages add a blank to it.
find_window() { wait_for_window "^$1 ?\$"; }
# started_window CAPTION PID: find_window for a program that PID has just started. Wine's start
# of a program on a busy machine is bounded as its other starts are, by wine_seconds, and the
# wait ends early once the program has ended; a failure says how far it got and what Wine said.
started_window() {
    local deadline=$((SECONDS + wine_seconds)) id
    while :; do
        if id=$(wait_tenths=20 wait_for_window "^$1 ?\$" 2>/dev/null); then
            echo "$id"
            return 0
        fi
        kill -0 "$2" 2>/dev/null && ((SECONDS < deadline)) || break
    done
    if kill -0 "$2" 2>/dev/null; then
        echo "    no window \"$1\" within $wine_seconds s, the program still running; there were:$(visible_windows)" >&2
    else
        echo "    no window \"$1\": the program ended without one; there were:$(visible_windows)" >&2
    fi
    echo "    what Wine and the program said last:" >&2
    tail -n 15 "$wine_log" | sed 's/^/      /' >&2
    return 1
}
# find_box CAPTION WINDOW: a message box of that caption over WINDOW, whose pages add a blank.
find_box() { wait_for_window "^$1\$" "$2"; }
# window_text WINDOW: what the window shows, read by OCR in three ways, since no single one
# reads every page: enlarged and softened (which reads past the focused control's dotted
# frame), enlarged only (the grey branding line), and enlarged with the greys darkened, as
# scattered words (the check box beside the last page's picture).
window_text() {
    import -window "$1" "$work/shot.png" 2>/dev/null
    local -a ways=("-resize 300% -blur 0x1" "-resize 300%" "-resize 400% -level 0%,70%")
    local -a modes=(3 3 11)
    local i
    for i in 0 1 2; do
        # shellcheck disable=SC2086
        convert "$work/shot.png" -colorspace Gray ${ways[i]} "$work/shot-read.png"
        # One thread each: on a busy machine its threads wait on each other, and a read took
        # longer than the whole wait.
        OMP_THREAD_LIMIT=1 tesseract "$work/shot-read.png" - --psm "${modes[i]}" 2>/dev/null
    done | tr -s ' \n' ' '
}
# shows WINDOW PATTERN...: the window shows text that matches every extended regular
# expression PATTERN, within the wait (pages appear in steps), and read at least twice, since
# the first shot may show the page before. OCR reads "rv" in the pages' face as "w" at times,
# hence patterns.
shows() {
    local window=$1 deadline=$((SECONDS + wait_tenths / 10)) text missing reads=0
    shift
    while ((SECONDS < deadline || reads < 2)); do
        text=$(window_text "$window")
        reads=$((reads + 1))
        missing=
        # OCR gives "From" and "Folder" for "from" and "folder" at times.
        shopt -s nocasematch
        for wanted in "$@"; do [[ $text =~ $wanted ]] || missing=1; done
        shopt -u nocasematch
        [[ -n $missing ]] || return 0
        sleep 0.5
    done
    echo "    the window shows: $text"
    return 1
}

# start_quiz: the Start-menu shortcut's launcher, until the quiz's window is up, then ends it.
start_quiz() {
    "$wine" "$folder/tavr2-launch.exe" >>"$wine_log" 2>&1 &
    local pid=$! status=0
    find_window "$quiz_caption" >/dev/null || status=1
    "$wine" wineserver -k >/dev/null 2>&1 || true
    wait "$pid" 2>/dev/null || true
    return "$status"
}

# lnk_field FILE target|folder: the target (the link information's local path) or the working
# folder (its WORKING_DIR string) of a shell link, ASCII only.
lnk_field() {
    local -a b
    mapfile -t b < <(od -An -v -tu1 "$1" | tr -s ' ' '\n' | sed '/^$/d')
    u16() { echo $((b[$1] | b[$1 + 1] << 8)); }
    u32() { echo $((b[$1] | b[$1 + 1] << 8 | b[$1 + 2] << 16 | b[$1 + 3] << 24)); }
    local flags pos=76 width=1 count i text=
    flags=$(u32 20)
    ((flags & 0x80)) && width=2
    ((flags & 0x1)) && pos=$((pos + 2 + $(u16 $pos)))
    if [[ $2 == target ]]; then
        ((flags & 0x2)) || return 1
        i=$((pos + $(u32 $((pos + 16)))))
        while ((b[i] != 0)); do
            text+=$(printf "\\$(printf '%03o' "${b[i]}")")
            i=$((i + 1))
        done
        echo "$text"
        return 0
    fi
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

# carries_icon FILE: FILE holds every image of the program's icon, byte for byte, as a
# Windows program's icon resource does (the generic installer icon holds none of them).
icon=$here/packaging/windows/tavr2.ico
hex() { od -An -v -tx1 "$@" | tr -d '\n'; }
carries_icon() {
    local -a d
    local count i offset size image
    mapfile -t d < <(od -An -v -tu1 -N 6 "$icon" | tr -s ' ' '\n' | sed '/^$/d')
    count=$((d[4] | d[5] << 8))
    # The icon's resource lies in the program's head, before the installer's packed data.
    hex -N 2000000 "$1" >"$work/exe.hex"
    for ((i = 0; i < count; ++i)); do
        mapfile -t d < <(od -An -v -tu1 -j $((6 + 16 * i)) -N 16 "$icon" | tr -s ' ' '\n' | sed '/^$/d')
        size=$((d[8] | d[9] << 8 | d[10] << 16 | d[11] << 24))
        offset=$((d[12] | d[13] << 8 | d[14] << 16 | d[15] << 24))
        hex -j "$offset" -N "$size" "$icon" >"$work/image.hex"
        grep -qF -f "$work/image.hex" "$work/exe.hex" || return 1
    done
}

# windows_text FOLDER: every file but the programs and the lists is text with Windows line
# endings: no NUL byte, no line feed without a carriage return before it.
windows_text() {
    local file bad=0 line_feeds crlf
    [[ -d $1 ]] || return 1
    while IFS= read -r -d '' file; do
        line_feeds=$(tr -cd '\n' <"$file" | wc -c)
        crlf=$(LC_ALL=C grep -caP '\r$' "$file" || true)
        if LC_ALL=C grep -qaP '\x00' "$file" || ((crlf != line_feeds)); then
            echo "    ${file#"$1"/}: not text with Windows line endings"
            bad=1
        fi
    done < <(find "$1" -type f ! -name '*.exe' ! -name '*.dat' -print0)
    return "$bad"
}

# --- The ZIP --------------------------------------------------------------------------------
check "the ZIP's text files have Windows line endings" windows_text "$zip_root"

# --- The pages, an install as a user makes it -----------------------------------------------
new_prefix pages
programs_before=
[[ -e $programs ]] && programs_before=1
"$wine" "$setup" >>"$wine_log" 2>&1 &
setup_pid=$!
setup_caption="Tavrin2 $version Setup"
page=
check "the installer opens its window \"$setup_caption\"" eval 'page=$(started_window "$setup_caption" "$setup_pid")'
if [[ -n $page ]]; then
    check "its first page sums up the licences" \
        shows "$page" "GNU General Public License" "Open Database License" "LOCALITIES-LICENSE"
    # OCR reads the dot as a comma at times.
    check "its pages carry the name and version, Tavrin2 $version" shows "$page" "Ta(vr|w)in2 ${version//./[.,]}"
    keys "$page" alt+n
    check "Next leads to the folder, %LOCALAPPDATA%\\Programs\\Tavrin2" \
        shows "$page" "Choose Install Location" "Local.Programs.T ?a ?(vr|w)in2"
    keys "$page" alt+i
    check "Install leads to the last page, with \"Start Tavrin2\"" shows "$page" "Start Ta(vr|w)in2" "Finish"
    keys "$page" alt+f
    check "Finish with \"Start Tavrin2\" ticked starts the quiz through the launcher" \
        eval 'find_window "$quiz_caption" >/dev/null'
    check "the installer ends with status 0" ends_within "$wine_seconds" "$setup_pid"
    check "the launcher's first start copies the installed list for the user" \
        same "$shipped_list" "$user_folder/tavr2.dat"
fi
"$wine" wineserver -k >/dev/null 2>&1 || true

(cd "$folder" 2>/dev/null && find . -type f -printf '%P\n' | sort) >"$work/installed-files" || true
echo uninstall.exe | sort - "$work/zip-files" >"$work/expected-files"
check "the install puts the ZIP's files and the uninstaller into %LOCALAPPDATA%\\Programs\\Tavrin2, nothing else" \
    diff "$work/expected-files" "$work/installed-files"
check "their text files have Windows line endings" windows_text "$folder"
shortcut=$start_menu/Tavrin2.lnk
install_windows=$(windows_path "$folder")
check "the Start-menu shortcut starts the launcher ($install_windows\\tavr2-launch.exe)" \
    eval '[[ -f $shortcut && "$(lnk_field "$shortcut" target)" == "$install_windows\\tavr2-launch.exe" &&
             "$(lnk_field "$shortcut" folder)" == "$install_windows" ]]'
check "Apps & Features lists Tavrin2 $version with its folder, icon and uninstaller" \
    eval '[[ "$(registry_value DisplayName)" == Tavrin2 && "$(registry_value DisplayVersion)" == "$version" &&
             "$(registry_value InstallLocation)" == "$install_windows" &&
             "$(registry_value DisplayIcon)" == "$install_windows\\tavr2.exe" &&
             "$(registry_value UninstallString)" == "\"$install_windows\\uninstall.exe\"" ]]'
installed_kib=$({ find "$folder" -type f -printf '%s\n' 2>/dev/null || true; } |
    awk '{ total += $1 } END { print int(total / 1024) }')
estimated=$(($(registry_value EstimatedSize) + 0))
check "and its size, $estimated KiB for $installed_kib KiB of files" \
    eval '((estimated >= installed_kib - 1 && estimated <= installed_kib + 1 && installed_kib > 1000))'
check "the installer carries the program's icon" carries_icon "$setup"
check "so does the uninstaller" carries_icon "$folder/uninstall.exe"

"$wine" "$folder/uninstall.exe" >>"$wine_log" 2>&1 &
uninstall_caption="Tavrin2 $version Uninstall"
page=
check "the uninstaller opens its window \"$uninstall_caption\"" eval 'page=$(find_window "$uninstall_caption")'
if [[ -n $page ]]; then
    check "its page names the folder it removes" shows "$page" "Local.Programs.T ?a ?(vr|w)in2"
    keys "$page" alt+u
    check "Uninstall goes through to its end" shows "$page" "Uninstallation Complete"
    keys "$page" alt+c
    check "and Close ends the uninstaller" window_gone "^$uninstall_caption ?\$"
fi
wine_wait "$wine_seconds"
check "the uninstall removes the program's folder" test ! -e "$folder"
if [[ -z $programs_before ]]; then
    check "and the Programs folder that the installer made" test ! -e "$programs"
else
    check "and leaves the Programs folder that was there before" test -d "$programs"
fi
check "and the shortcut" test ! -e "$shortcut"
check "and the Apps & Features entry" eval '! within "$wine_seconds" "$wine" reg query "$uninstall_key" >/dev/null 2>&1'
check "and leaves the user's list as it was" same "$shipped_list" "$user_folder/tavr2.dat"

# --- A class list and an untouched copy through reinstall, upgrade and uninstall ------------
# class_list FILE: a list of one canton, packed by the installed data tool.
class_list() {
    within "$wine_seconds" "$wine" "$folder/tavr2-data.exe" pack --canton Miersch "$(windows_path "$1")" >>"$wine_log" 2>&1
}
for story in class untouched; do
    new_prefix "$story"
    silent "$setup"
    start_quiz || true
    if [[ $story == class ]]; then
        class_list "$work/class.dat"
        mkdir -p "$user_folder"
        cp "$work/class.dat" "$user_folder/tavr2.dat"
        keep=$work/class.dat
        what="the class list"
    else
        keep=$shipped_list
        what="the untouched copy"
    fi
    check "$story: the quiz starts on $what" start_quiz
    silent "$setup"
    check "$story: a reinstall keeps $what byte for byte" same "$keep" "$user_folder/tavr2.dat"
    check "$story: and the quiz starts on it" start_quiz
    check "$story: and still the same" same "$keep" "$user_folder/tavr2.dat"
    silent "$upgrade_setup"
    check "$story: the upgrade installs Tavrin2 $upgrade_version with its changed list" \
        eval '[[ "$(registry_value DisplayVersion)" == "$upgrade_version" ]] &&
              ! same "$shipped_list" "$folder/tavr2.dat"'
    check "$story: and keeps $what byte for byte" same "$keep" "$user_folder/tavr2.dat"
    [[ $story == class ]] || keep=$folder/share/tavr2/tavr2.dat
    check "$story: then the quiz starts on it" start_quiz
    if [[ $story == class ]]; then
        check "$story: and the class list is still the same" same "$keep" "$user_folder/tavr2.dat"
    else
        check "$story: and the untouched copy follows the new list" same "$keep" "$user_folder/tavr2.dat"
        cp "$keep" "$work/new.dat"
        keep=$work/new.dat
    fi
    silent_uninstall
    check "$story: the uninstall removes the program's folder" test ! -e "$folder"
    check "$story: and keeps $what byte for byte" same "$keep" "$user_folder/tavr2.dat"
done

# --- A list that an older installer's user kept in the program folder -----------------------
# old_install LIST: the program folder as the older installer left it, with its own shipped list
# (old.dat) under share\ and LIST beside the program.
old_install() {
    rm -rf "$folder" "$user_folder"
    mkdir -p "$programs"
    cp -r "$zip_root" "$folder"
    cp "$work/old.dat" "$folder/share/tavr2/tavr2.dat"
    cp "$1" "$folder/tavr2.dat"
    within "$wine_seconds" "$wine" reg add "$uninstall_key" /v InstallLocation /d "$(windows_path "$folder")" /f >>"$wine_log" 2>&1
}
new_prefix older
# Without an install the data tool is not in the prefix yet: it runs from the ZIP.
within "$wine_seconds" "$wine" "$zip_root/tavr2-data.exe" pack --canton Miersch "$(windows_path "$work/class.dat")" >>"$wine_log" 2>&1
within "$wine_seconds" "$wine" "$zip_root/tavr2-data.exe" pack --canton Wolz "$(windows_path "$work/other.dat")" >>"$wine_log" 2>&1
# The list that the older installer shipped.
within "$wine_seconds" "$wine" "$zip_root/tavr2-data.exe" pack --ward N "$(windows_path "$work/old.dat")" >>"$wine_log" 2>&1

old_install "$work/class.dat"
silent "$setup"
check "older install: its class list moves to the user's folder, byte for byte" \
    same "$work/class.dat" "$user_folder/tavr2.dat"
check "older install: as the user's own, without a stamp" \
    test ! -e "$user_folder/tavr2.dat.installed"
check "older install: the program folder gets the shipped list" same "$shipped_list" "$folder/tavr2.dat"
check "older install: the quiz starts on the class list" start_quiz
check "older install: and keeps it" same "$work/class.dat" "$user_folder/tavr2.dat"
silent_uninstall
check "older install: the uninstall removes the folder the older installer made" test ! -e "$folder"

# This one as the user sees it, since the installer says where the list went.
old_install "$work/class.dat"
mkdir -p "$user_folder"
cp "$work/other.dat" "$user_folder/tavr2.dat"
"$wine" "$setup" >>"$wine_log" 2>&1 &
setup_pid=$!
if page=$(started_window "$setup_caption" "$setup_pid"); then
    keys "$page" alt+n
    shows "$page" "Choose Install Location" >/dev/null || true
    keys "$page" alt+i
    box=
    check "older install, with a list in the user's folder already: a box says where the class list went" \
        eval 'box=$(find_box "$setup_caption" "$page") && shows "$box" "already holds one" "program folder, 2\).dat"'
    [[ -z $box ]] || keys "$box" Return
    check "older install, with a list in the user's folder already: OK goes on to the last page" \
        shows "$page" "Start Ta(vr|w)in2"
    keys "$page" alt+f
    find_window "$quiz_caption" >/dev/null || true
else
    check "older install, with a list in the user's folder already: the installer opens its window" false
fi
"$wine" wineserver -k >/dev/null 2>&1 || true
wait "$setup_pid" 2>/dev/null || true
check "older install, with a list in the user's folder already: that one stays" \
    same "$work/other.dat" "$user_folder/tavr2.dat"
check "older install, with a list in the user's folder already: the class list lies beside it" \
    same "$work/class.dat" "$user_folder/tavr2 (from the program folder, 2).dat"
silent_uninstall

old_install "$work/class.dat"
cp "$folder/share/tavr2/tavr2.dat" "$folder/tavr2.dat"
silent "$setup"
check "older install with its list untouched: nothing goes to the user's folder" test ! -e "$user_folder"
check "older install with its list untouched: the shipped list replaces it" same "$shipped_list" "$folder/tavr2.dat"
silent_uninstall

old_install "$shipped_list"
silent "$setup"
check "older install with the list this installer ships: nothing goes to the user's folder" test ! -e "$user_folder"
silent_uninstall

# --- A list edited by hand in the program folder ---------------------------------------------
# After an install, the user wrote a list of their own over the one in the program folder. A
# reinstall, an upgrade and the uninstall each move it to the user's folder before they replace
# or remove anything, byte for byte, beside the launcher's copy, and say where it went.
new_prefix edited
silent "$setup"
start_quiz || true
# edit_list N PACK_OPTION...: a list of the data tool's over the one in the program folder,
# kept as edited-N.dat for the comparison.
edit_list() {
    within "$wine_seconds" "$wine" "$folder/tavr2-data.exe" pack "${@:2}" "$(windows_path "$work/edited-$1.dat")" >>"$wine_log" 2>&1
    cp "$work/edited-$1.dat" "$folder/tavr2.dat"
}
moved() { echo "$user_folder/tavr2 (from the program folder, $1).dat"; }
edit_list 2 --canton Miersch
silent "$setup"
check "edited list: a reinstall moves it to the user's folder, byte for byte" same "$work/edited-2.dat" "$(moved 2)"
check "edited list: beside the launcher's copy, which stays" same "$shipped_list" "$user_folder/tavr2.dat"
check "edited list: and the program folder gets the shipped list" same "$shipped_list" "$folder/tavr2.dat"
edit_list 3 --canton Wolz
silent "$upgrade_setup"
check "edited list: so does an upgrade" same "$work/edited-3.dat" "$(moved 3)"
check "edited list: and the program folder gets the upgrade's list" \
    eval 'same "$folder/share/tavr2/tavr2.dat" "$folder/tavr2.dat" && ! same "$shipped_list" "$folder/tavr2.dat"'
edit_list 4 --ward N
upgrade_uninstall_caption="Tavrin2 $upgrade_version Uninstall"
"$wine" "$folder/uninstall.exe" >>"$wine_log" 2>&1 &
page=
check "edited list: the uninstaller opens its window" eval 'page=$(find_window "$upgrade_uninstall_caption")'
if [[ -n $page ]]; then
    keys "$page" alt+u
    box=
    check "edited list: on Uninstall a box says where the list went" \
        eval 'box=$(find_box "$upgrade_uninstall_caption" "$page") && shows "$box" "already holds one" "program folder, 4\).dat"'
    [[ -z $box ]] || keys "$box" Return
    check "edited list: OK goes on to the uninstaller's end" shows "$page" "Uninstallation Complete"
    keys "$page" alt+c
    window_gone "^$upgrade_uninstall_caption ?\$" || true
fi
"$wine" wineserver -k >/dev/null 2>&1 || true
check "edited list: the uninstall keeps it in the user's folder, byte for byte" same "$work/edited-4.dat" "$(moved 4)"
check "edited list: and removes the program's folder" test ! -e "$folder"
check "edited list: the lists moved before stay as they were" \
    eval 'same "$work/edited-2.dat" "$(moved 2)" && same "$work/edited-3.dat" "$(moved 3)" &&
          same "$shipped_list" "$user_folder/tavr2.dat"'

# --- The user's folder is no install folder, in whatever spelling ---------------------------
# Each spelling of the user's list folder, or of a folder inside it, is refused, and the list
# there stays. An 8.3 short name needs a folder on the path whose name is no 8.3 name, so the
# prefix's %LOCALAPPDATA% is moved to one first, as Windows lets a user do.
local_appdata=$(dirname "$local_appdata")/LocalAppData
user_folder=$local_appdata/Tavrin2
mkdir -p "$user_folder"
within "$wine_seconds" "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' /v "Local AppData" \
    /t REG_EXPAND_SZ /d "$(windows_path "$local_appdata")" /f >>"$wine_log" 2>&1
cp "$work/class.dat" "$user_folder/tavr2.dat"
local_windows=$(windows_path "$local_appdata")
user_windows=$local_windows\\Tavrin2
# The short name that Wine gives "LocalAppData", as dir /x lists it.
short=$(within "$wine_seconds" "$wine" cmd /c dir /x "${local_windows%\\*}" 2>>"$wine_log" | tr -d '\r' |
    sed -n 's/.*<DIR> *\([^ ]*~[^ ]*\) *LocalAppData$/\1/p')
# Wine has no junctions; a link on the Unix side stands in for one.
ln -s Tavrin2 "$local_appdata/Tavrin2-link"
spellings=(
    "the user's folder" "$user_windows"
    "a folder inside it" "$user_windows\\Programm"
    "the user's folder through the short name $short" "${local_windows%\\*}\\$short\\Tavrin2"
    "a new folder inside it through the short name" "${local_windows%\\*}\\$short\\Tavrin2\\Neu\\Programm"
    "the user's folder with \\.\\ in its path" "$local_windows\\.\\Tavrin2"
    "the user's folder through .." "$local_windows\\Tavrin2\\Programm\\..\\..\\Tavrin2"
    "the user's folder in capitals" "${user_windows^^}"
    "the user's folder through a link to it" "$local_windows\\Tavrin2-link"
)
for ((i = 0; i < ${#spellings[@]}; i += 2)); do
    target=${spellings[i + 1]}
    status=0
    within "$wine_seconds" "$wine" "$setup" /S "/D=$target" >>"$wine_log" 2>&1 || status=$?
    wine_wait "$wine_seconds"
    check "an install into ${spellings[i]} ($target) is refused, and the user's list stays" \
        eval '((status != 0)) && [[ -z $(find "$local_appdata" -name tavr2.exe) ]] &&
              same "$work/class.dat" "$user_folder/tavr2.dat"'
    # What an install let through goes, so that each spelling is tried on its own.
    find "$user_folder" -mindepth 1 -delete
    cp "$work/class.dat" "$user_folder/tavr2.dat"
done
# A folder whose name only begins like the user's folder is another folder.
status=0
within "$wine_seconds" "$wine" "$setup" /S "/D=$local_windows\\Tavrin2x" >>"$wine_log" 2>&1 || status=$?
wine_wait "$wine_seconds"
check "an install into Tavrin2x beside the user's folder goes ahead, and the user's list stays" \
    eval '((status == 0)) && [[ -f $local_appdata/Tavrin2x/tavr2.exe ]] && same "$work/class.dat" "$user_folder/tavr2.dat"'
exit "$failed"
