#!/usr/bin/env bash
# CI stage: how scripts/setup.sh gets the missing packages installed, as root, as a user with
# sudo and as one without, and what it prints then; how scripts/test.sh asks for sudo once at
# the start for the stages that need root, or counts their checks as skipped, counts a test
# that CTest skipped, and shows a stage that stopped early; and which folders release.sh
# --dist and build-web.sh replace. dpkg-query, apt-get, sudo, cmake and the browser's Qt build
# are stand-ins on a PATH of their own, so nothing is installed or built and no network is
# needed. As root the other user is nobody; run as another user, the root cases are left out.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh

other_user=nobody
case_timeout=60
password=letmein

# In /tmp whatever TMPDIR says: as root the other user must be able to enter it.
work=$(mktemp -d /tmp/tavr2-setup-stage.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts/test.d" "$work/bin" "$work/state" "$work/tmp"
cp -r scripts/setup.sh scripts/test.sh scripts/release.sh scripts/build-web.sh scripts/lib "$work/tree/scripts/"
# release.sh reads the version; it stops, as in no checkout, once it has made its folder.
echo 'project(Tavrin2 VERSION 1.0)' >"$work/tree/CMakeLists.txt"
# build-web.sh's Qt for the browser, as its build script names it.
stand_in_qt='$HOME/.cache/tavr2/qt-6.4.2-wasm-emscripten3.1.6-new'
printf '#!/bin/bash\necho "%s"\n' "$stand_in_qt" >"$work/tree/scripts/build-qt-wasm.sh"
# Two stages for test.sh: one that needs nothing, and one that needs root for its check, which
# it runs through sudo without a password once test.sh has got sudo's ticket, and which waits
# for test.sh to renew the ticket.
cat >"$work/tree/scripts/test.d/10-plain.sh" <<'EOF'
source scripts/lib/tally.sh
tally 1 0
EOF
cat >"$work/tree/scripts/test.d/50-root.sh" <<'EOF'
# needs root for: the stand-in's check
source scripts/lib/tally.sh
renew_wait_tenths=100
if [[ $(id -u) -eq 0 ]]; then
    tally 1 0
elif sudo -n true 2>/dev/null; then
    for ((tenth = 0; tenth < renew_wait_tenths; ++tenth)); do [[ -s $TAVR2_STATE/renewals ]] && break; sleep 0.1; done
    if [[ -s $TAVR2_STATE/renewals ]]; then tally 1 0; else echo "the ticket was not renewed"; tally 0 1; exit 1; fi
else
    skip 1 "needs root"
fi
EOF

# A CTest run of one passing test and one that skips itself as a GoogleTest case does, which
# CTest counts among the passed in its closing line; and a stage that stops early.
mkdir "$work/tree/ctest-project"
cat >"$work/tree/ctest-project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.19)
project(stand_in NONE)
enable_testing()
add_test(NAME Stand.Passes COMMAND sh -c "echo '[       OK ] Stand.Passes (0 ms)'")
add_test(NAME Stand.Skips COMMAND sh -c "printf 'stand_in.cpp:3: Skipped\\nthe moon is not up\\n\\n[  SKIPPED ] Stand.Skips (0 ms)\\n'")
set_tests_properties(Stand.Skips PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
EOF
cat >"$work/tree/scripts/test.d/20-ctest.sh" <<'EOF'
source scripts/lib/tally.sh
/usr/bin/cmake -S ctest-project -B "$TMPDIR/ctest-build" >/dev/null
count_ctest ctest --test-dir "$TMPDIR/ctest-build" --output-on-failure
EOF
cat >"$work/tree/scripts/test.d/30-stops.sh" <<'EOF'
set -e
source scripts/lib/tally.sh
tally 1 0
echo "the stand-in's last words"
false
tally 1 0
EOF

# Every command of the system, but for those that the cases replace.
stand_ins=(dpkg-query apt-get sudo cmake)
ln -s -t "$work/bin" /usr/bin/* 2>/dev/null || true
ln -s -t "$work/bin" /usr/sbin/* 2>/dev/null || true
rm -f "${stand_ins[@]/#/$work/bin/}"

# Installed is every package but those in state/missing.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/bash
package=${!#}
if grep -qFx -- "$package" "$TAVR2_STATE/missing"; then
    echo "dpkg-query: no packages found matching $package" >&2
    exit 1
fi
printf 'install ok installed'
EOF

# Notes who called it for what in state/calls, with a mark for a call that could stop to ask or
# that brings in the recommended packages; talks as much as dpkg does, and fails where
# state/apt-fails says so.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
by=user
[[ $(id -u) -eq 0 ]] && by=root
[[ -n ${TAVR2_SUDO:-} ]] && by=sudo
words=() assumes_yes= no_recommends=
while (($#)); do
    case $1 in
        -o) shift ;;
        -y | --yes) assumes_yes=1 ;;
        --no-install-recommends) no_recommends=1 ;;
        -*) ;;
        *) words+=("$1") ;;
    esac
    shift
done
marks=
if [[ ${words[0]} == install ]]; then
    [[ -n $assumes_yes && ${DEBIAN_FRONTEND:-} == noninteractive ]] || marks+=" (asks)"
    [[ -n $no_recommends ]] || marks+=" (recommends)"
fi
echo "apt-get $by ${words[*]}$marks" >>"$TAVR2_STATE/calls"
for package in "${words[@]:1}"; do
    printf 'Unpacking %s (1.0) ...\nSetting up %s (1.0) ...\n' "$package" "$package"
done
# Two error lines, with output between them once the first is in setup.sh's log.
if [[ ${words[0]} == install && -e $TAVR2_STATE/apt-fails ]]; then
    echo "E: Unable to locate package ${words[1]}" >&2
    for ((tenth = 0; tenth < 100; ++tenth)); do
        grep -qs '^E: Unable' "$logs"/tavr2-setup-apt.* && break
        sleep 0.1
    done
    printf 'Reading package lists...\nBuilding dependency tree...\nReading state information...\n'
    echo "E: Package ${words[1]} has no installation candidate" >&2
    exit 100
fi
EOF
# Where setup.sh keeps apt's log: sudo passes no TMPDIR on.
sed -i "2i logs=$work/tmp" "$work/bin/apt-get"

# state/sudo: nopasswd lets the user in at once; password after the password typed on the
# terminal; refused asks for it and then refuses.
cat >"$work/sudo" <<EOF
#!/bin/bash
never_ask= only_check= prompt='[sudo] password: '
while [[ \$1 == -* ]]; do
    case \$1 in
        -n) never_ask=1 ;;
        -v) only_check=1 ;;
        -p) shift; prompt=\$1 ;;
    esac
    shift
done
mode=\$(cat "\$TAVR2_STATE/sudo")
[[ -n \$only_check && -n \$never_ask ]] && echo renewed >>"\$TAVR2_STATE/renewals"
if [[ \$mode != nopasswd && ! -e \$TAVR2_STATE/sudo-let-in ]]; then
    if [[ -n \$never_ask ]]; then echo "sudo: a password is required" >&2; exit 1; fi
    typed=
    echo asked >>"\$TAVR2_STATE/prompts"
    { printf '%s' "\$prompt" >/dev/tty && read -r typed </dev/tty; } 2>/dev/null ||
        { echo "sudo: a terminal is required to read the password" >&2; exit 1; }
    [[ \$mode == password && \$typed == $password ]] || { echo "sudo: you may not run sudo" >&2; exit 1; }
    touch "\$TAVR2_STATE/sudo-let-in"
fi
[[ -n \$only_check ]] && exit 0
# Like sudo, it passes on none of the caller's environment but what its command line sets.
exec env -i PATH="\$PATH" TAVR2_STATE="\$TAVR2_STATE" TAVR2_SUDO=1 "\$@"
EOF

cat >"$work/bin/cmake" <<'EOF'
#!/bin/bash
if [[ $1 == --build ]]; then
    echo "cmake build" >>"$TAVR2_STATE/calls"
else
    tests=$(printf '%s\n' "$@" | grep -o '^-DTAVR2_TESTS=.*' || true)
    echo "cmake configure ${tests#-D}" >>"$TAVR2_STATE/calls"
fi
EOF
chmod 755 "$work" "$work/sudo" "$work/bin"/{dpkg-query,apt-get,cmake}

as_other=()
if [[ $(id -u) -eq 0 ]]; then
    chown -R "$other_user:" "$work/state" "$work/tmp" "$work/tree"
    as_other=(setpriv --reuid="$other_user" --regid="$(id -g "$other_user")" --clear-groups)
fi
stage_user=$(id -un)

# Runs the tree's SCRIPT (setup.sh or test.sh) with the arguments given, as root or as a user
# who is not, without a terminal or (tty) on one where the password is typed; leaves its
# status in status and what it printed in output, the progress line's redrawing taken out.
run_script() {
    local who=$1 terminal=$2 script=$3
    shift 3
    local as=() command
    [[ $who == user ]] && as=("${as_other[@]}")
    # Nothing of this run's own: its progress and counts are not the case's.
    command=(env -i PATH="$work/bin" HOME="$work/tmp" TMPDIR="$work/tmp" LANG=C.UTF-8 TAVR2_STATE="$work/state"
             TAVR2_SUDO_REFRESH=1 TAVR2_OS_RELEASE="$work/os-release" bash "$work/tree/scripts/$script" "$@")
    status=0
    if [[ $terminal == tty ]]; then
        output=$(printf '%s\n' "$password" |
            timeout "$case_timeout" setsid -w "${as[@]}" env SHELL=/bin/bash script -qefc "${command[*]@Q}" /dev/null 2>&1) || status=$?
        output=${output//$'\r'/}
    else
        output=$(timeout "$case_timeout" setsid -w "${as[@]}" "${command[@]}" </dev/null 2>&1) || status=$?
    fi
    output=${output//$'\e[K'/}
}

# name | root, or a user who is not | state/sudo (absent: no sudo at all) | terminal (tty or
# none) | the packages missing | setup.sh's argument | apt-get fails (yes) | exit status |
# the calls, ';' between them | a line that the output must hold
cases=(
    "root installs them itself|root|absent|none|qt6-base-dev|||0|apt-get root update;apt-get root install qt6-base-dev;cmake configure TAVR2_TESTS=OFF;cmake build|"
    "sudo without a password installs them|user|nopasswd|none|cmake ninja-build|||0|apt-get sudo update;apt-get sudo install cmake ninja-build;cmake configure TAVR2_TESTS=OFF;cmake build|"
    "sudo with the password typed on the terminal|user|password|tty|xvfb|--tests||0|apt-get sudo update;apt-get sudo install xvfb;cmake configure TAVR2_TESTS=ON;cmake build|"
    "no sudo: the command for root, nothing done|user|absent|none|libgl-dev|||1||apt-get install --no-install-recommends libgl-dev"
    "sudo would ask, no terminal: the command for root|user|password|none|libgl-dev xvfb|--tests||1||apt-get install --no-install-recommends libgl-dev xvfb"
    "sudo refuses this user: the command for root|user|refused|tty|build-essential wine64|--tests||1||apt-get install --no-install-recommends build-essential wine64"
    "no sudo, nothing missing: the build|user|absent|none||--tests||0|cmake configure TAVR2_TESTS=ON;cmake build|"
    "a test package missing, no tests asked for: the build|user|absent|none|xvfb|||0|cmake configure TAVR2_TESTS=OFF;cmake build|"
    "apt-get fails: its errors shown, no build|user|nopasswd|none|fonts-dejavu-core||yes|1|apt-get sudo update;apt-get sudo install fonts-dejavu-core|E: Unable to locate package fonts-dejavu-core;E: Package fonts-dejavu-core has no installation candidate"
)

# The os-release file of the system that the cases run on, Debian 12's unless a case says.
debian12_release='PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"
NAME="Debian GNU/Linux"
VERSION_ID="12"
VERSION_CODENAME=bookworm
ID=debian'

# Fresh state for a case: the packages missing, sudo's mode (absent: no sudo at all), whether
# apt-get fails and the system's os-release.
prepare() {
    local missing=$1 sudo=$2 apt_fails=$3
    printf '%s\n' "${4:-$debian12_release}" >"$work/os-release"
    chmod 644 "$work/os-release"
    rm -f "$work/state"/*
    printf '%s\n' $missing >"$work/state/missing"
    : >"$work/state/calls"
    [[ -n $apt_fails ]] && : >"$work/state/apt-fails"
    rm -f "$work/bin/sudo"
    if [[ $sudo != absent ]]; then
        ln -s "$work/sudo" "$work/bin/sudo"
        echo "$sudo" >"$work/state/sudo"
    fi
    chmod -R a+rw "$work/state"
}

# has_line LINE: whether the output holds LINE, spaces around it aside.
has_line() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$output" | grep -qFx -- "$1"; }


step_begin "setup.sh and test.sh with stand-ins for apt-get and sudo"
for row in "${cases[@]}"; do
    IFS='|' read -r name who sudo terminal missing argument apt_fails want_status want_calls want_line <<<"$row"
    if [[ $who == root && $stage_user != root ]]; then
        skip 1 "needs root"
        continue
    fi
    prepare "$missing" "$sudo" "$apt_fails"
    run_script "$who" "$terminal" setup.sh $argument
    calls=$(paste -sd ';' "$work/state/calls")
    problems=()
    if [[ $want_status == 0 ]]; then
        ((status == 0)) || problems+=("exit status $status, not 0")
        ! grep -q '^Unpacking ' <<<"$output" || problems+=("apt-get's progress shown")
    else
        ((status != 0 && status != 124)) || problems+=("exit status $status, not an error")
    fi
    ((status != 124)) || problems+=("still running after $case_timeout s (waiting for a password?)")
    [[ $calls == "$want_calls" ]] || problems+=("calls [$calls], not [$want_calls]")
    IFS=';' read -ra want_lines <<<"$want_line"
    for line in "${want_lines[@]}"; do has_line "$line" || problems+=("no line \"$line\""); done
    case_result "setup.sh: $name" "${problems[@]}"
done

# The release that setup.sh runs on: name | the os-release file | whether it says which
# releases are supported. It goes on all the same: installs what is missing and builds.
supported_line="supported are Debian 12 (bookworm) and Debian 13 (trixie), but setup tries all the same"
release_cases=(
    "Debian 12|$debian12_release|"
    "Debian 13|PRETTY_NAME=\"Debian GNU/Linux 13 (trixie)\"
VERSION_ID=\"13\"
VERSION_CODENAME=trixie
ID=debian|"
    "Debian's testing, which has no version|PRETTY_NAME=\"Debian GNU/Linux forky/sid\"
VERSION_CODENAME=forky
ID=debian|setup.sh: this is Debian GNU/Linux forky/sid; $supported_line"
    "Ubuntu 24.04|PRETTY_NAME=\"Ubuntu 24.04.1 LTS\"
VERSION_ID=\"24.04\"
ID=ubuntu
ID_LIKE=debian|setup.sh: this is Ubuntu 24.04.1 LTS; $supported_line"
    "Debian 11|PRETTY_NAME='Debian GNU/Linux 11 (bullseye)'
VERSION_ID='11'
ID=debian|setup.sh: this is Debian GNU/Linux 11 (bullseye); $supported_line"
    "no os-release at all||setup.sh: this is a system without $work/os-release; $supported_line"
)
for row in "${release_cases[@]}"; do
    IFS='|' read -r -d '' name os_release want_line <<<"$row" || true
    want_line=${want_line%$'\n'}
    prepare "cmake" nopasswd "" "$os_release"
    [[ -n $os_release ]] || rm -f "$work/os-release"
    run_script user none setup.sh
    calls=$(paste -sd ';' "$work/state/calls")
    problems=()
    ((status == 0)) || problems+=("exit status $status, not 0")
    [[ $calls == "apt-get sudo update;apt-get sudo install cmake;cmake configure TAVR2_TESTS=OFF;cmake build" ]] ||
        problems+=("calls [$calls]: not an install and a build")
    if [[ -n $want_line ]]; then
        has_line "$want_line" || problems+=("no line \"$want_line\"")
    elif grep -q "supported are" <<<"$output"; then
        problems+=("it says which releases are supported")
    fi
    case_result "setup.sh on $name" "${problems[@]}"
done

no_terminal_line="test.sh: not root, and without a terminal sudo cannot say whether it wants a password or does not let this user in: skipping what needs root (the stand-in's check)"
# test.sh, nothing missing: name | root, or a user who is not | state/sudo | terminal | the
# stages | times sudo asked for the password | the closing line | a line that the output must
# hold | the stage whose line must say why one check skipped, and why | the exit status
# (default 0: a skipped check is no failure).
test_cases=(
    "sudo asks once, at the start, and its ticket is renewed|user|password|tty|10-plain 50-root|1|2 passed, 0 failed, 0 skipped||"
    "sudo would ask, no terminal: skipped, said in one line|user|password|none|10-plain 50-root|0|1 passed, 0 failed, 1 skipped|$no_terminal_line|50-root needs root"
    "no stage needs root: sudo is not asked|user|password|tty|10-plain|0|1 passed, 0 failed, 0 skipped||"
    "sudo without a password: nothing asked|user|nopasswd|none|50-root|0|1 passed, 0 failed, 0 skipped||"
    "no sudo: skipped|user|absent|none|50-root|0|0 passed, 0 failed, 1 skipped|test.sh: not root and no sudo: skipping what needs root (the stand-in's check)|50-root needs root"
    "root: sudo is not asked|root|password|tty|50-root 10-plain|0|2 passed, 0 failed, 0 skipped||"
    "a test that CTest skipped counts as skipped, with its message|user|absent|none|20-ctest|0|1 passed, 0 failed, 1 skipped||20-ctest the moon is not up"
    "a stage that stops early counts as failed and shows its log|user|absent|none|30-stops|0|1 passed, 1 failed, 0 skipped|the stand-in's last words||1"
)
for row in "${test_cases[@]}"; do
    IFS='|' read -r name who sudo terminal stages want_prompts want_last want_line want_why want_status <<<"$row"
    if [[ $who == root && $stage_user != root ]]; then
        skip 1 "needs root"
        continue
    fi
    prepare "" "$sudo" ""
    run_script "$who" "$terminal" test.sh $stages
    problems=()
    ((status == ${want_status:-0})) || problems+=("exit status $status, not ${want_status:-0}")
    prompts=0
    [[ ! -f $work/state/prompts ]] || prompts=$(wc -l <"$work/state/prompts")
    ((prompts == want_prompts)) || problems+=("sudo asked $prompts times, not $want_prompts")
    # The terminal echoes the password typed; then comes the question, before any stage.
    if ((want_prompts)) && [[ $(grep -v -x -F "$password" <<<"$output" | head -n 1) != "sudo's password for"* ]]; then
        problems+=("the password was not asked for first")
    fi
    [[ $(tail -n 1 <<<"$output") == "$want_last" ]] || problems+=("the last line is not \"$want_last\"")
    [[ -z $want_line ]] || has_line "$want_line" || problems+=("no line \"$want_line\"")
    if [[ -n $want_why ]] && ! grep -E "^${want_why%% *} +passed " <<<"$output" | grep -qF -- ", 0 failed, 1 skipped (${want_why#* })"; then
        problems+=("the line of ${want_why%% *} does not say that one check skipped: ${want_why#* }")
    fi
    case_result "test.sh: $name" "${problems[@]}"
done

# A step's daemon (Xvfb, wineserver) keeps writing into the step's output after the step has
# ended. The filter that copies it to the log must outlive a count it cannot save, or the
# daemon's next line kills it with SIGPIPE. The stand-in mv fails every save.
late=$work/late
mkdir -p "$late/bin"
printf '#!/bin/sh\nexit 1\n' >"$late/bin/mv"
chmod +x "$late/bin/mv"
cat >"$late/stage.sh" <<'STAGE'
set -euo pipefail
source "$1/scripts/lib/progress.sh"
late=$2
daemon() {
    (
        for ((tenth = 0; tenth < 600; ++tenth)); do [[ -e $late/go ]] && break; sleep 0.1; done
        for ((line = 1; line <= 40; ++line)); do echo "[$line/40] a late line"; sleep 0.05; done
        echo alive >"$late/marker"
    ) &
}
step "a step that leaves a daemon" daemon
touch "$late/go"
for ((tenth = 0; tenth < 600; ++tenth)); do [[ -e $late/marker ]] && break; sleep 0.1; done
STAGE
output=$(PATH=$late/bin:$PATH TAVR2_PROGRESS=plain TAVR2_PROGRESS_FD=1 timeout "$case_timeout" \
    bash "$late/stage.sh" "$work/tree" "$late" 2>&1) || true
problems=()
[[ -e $late/marker ]] || problems+=("the daemon did not live to its end")
grep -qxF "[40/40] a late line" <<<"$output" || problems+=("the daemon's last line did not reach the log")
case_result "progress.sh: a daemon's lines after its step has ended" "${problems[@]}"
step_end "$((case_failed > 0))" || true

# The folder of a case below, made anew; in the lines that the output must hold %F stands for
# it, %T for the tree and %C for the cache of the Qt builds.
folder=$work/tmp/case-folder
cache=$work/tmp/.cache/tavr2
filled() { local line=${1//%F/$folder}; line=${line//%T/$work/tree}; echo "${line//%C/$cache}"; }
# snapshot: every entry of the folder, and the bytes of each file.
snapshot() { [[ ! -d $folder ]] || (cd "$folder" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -exec cat {} +); }
hand_over() { [[ ${#as_other[@]} -eq 0 ]] || chown -R "$other_user:" "$work/tmp"; }

# release.sh --dist: name | the folder's entries ("-": none, no folder; NAME/ a folder;
# SHA256SUMS:A,B the sums of files A and B) | replaced (yes) or left as it was | a line that the
# output must hold. A folder that release.sh replaces it makes afresh, and then stops, since
# the tree is neither a checkout nor an unpacked source archive.
release_cases=(
    "an earlier release: replaced|tavrin2_1.0_amd64.deb Tavrin2-1.0-web.zip SHA256SUMS:tavrin2_1.0_amd64.deb,Tavrin2-1.0-web.zip|yes|"
    "an empty folder: used|.|yes|"
    "no folder yet: made|-|yes|"
    "an earlier release with files it does not list: left, and named|tavrin2_1.0_amd64.deb notes.txt .hidden SHA256SUMS:tavrin2_1.0_amd64.deb|no|release: %F holds what no release put there: .hidden notes.txt; name an empty or a new folder"
    "an earlier release with a folder in it: left, and named|tavrin2_1.0_amd64.deb photos/ SHA256SUMS:tavrin2_1.0_amd64.deb|no|release: %F holds what no release put there: photos/; name an empty or a new folder"
    "no SHA256SUMS: left, and named|notes.txt|no|release: %F holds what no release put there: notes.txt; name an empty or a new folder"
)
make_dist() {
    local entry listed
    rm -rf "$folder"
    [[ $1 == - ]] && return 0
    mkdir "$folder"
    for entry in $1; do
        case $entry in
            .) ;;
            */) mkdir "$folder/$entry" ;;
            SHA256SUMS:*)
                listed=${entry#SHA256SUMS:}
                (cd "$folder" && sha256sum ${listed//,/ } >SHA256SUMS) ;;
            *) echo "$entry" >"$folder/$entry" ;;
        esac
    done
}
# build-web.sh BUILD: name | CMAKE_HOME_DIRECTORY in BUILD's CMakeCache.txt | its
# CMAKE_TOOLCHAIN_FILE (none when empty) | left as it was and refused (left), started afresh
# (afresh) or built on (kept) | a line that the output must hold. The stand-in Qt is "new".
toolchain_in=lib/cmake/Qt6/qt.toolchain.cmake
web_cases=(
    "the desktop build of this checkout: left, and why|%T||left|build-web: %F is not built with a Qt for the browser from %C (its toolchain: none): name another folder"
    "another project's build with this Qt: left, and why|/srv/elsewhere|%C/qt-6.4.2-wasm-emscripten3.1.6-new/$toolchain_in|left|build-web: %F is a build of /srv/elsewhere, not of this checkout: name another folder"
    "a Qt for the browser from elsewhere: left, and why|%T|/opt/qt-wasm/$toolchain_in|left|build-web: %F is not built with a Qt for the browser from %C (its toolchain: /opt/qt-wasm/$toolchain_in): name another folder"
    "another Qt for the browser from the cache: started afresh|%T|%C/qt-6.4.2-wasm-emscripten3.1.6-old/$toolchain_in|afresh|build-web: %F was made with another Qt for the browser: starting it afresh"
    "this Qt for the browser: built on|%T|%C/qt-6.4.2-wasm-emscripten3.1.6-new/$toolchain_in|kept|"
)

failed_before=$case_failed
step_begin "release.sh --dist and build-web.sh on folders that may not be theirs"
for row in "${release_cases[@]}"; do
    IFS='|' read -r name entries want_replaced want_line <<<"$row"
    prepare "" absent ""
    make_dist "$entries"
    hand_over
    before=$(snapshot)
    run_script user none release.sh --dist "$folder"
    problems=()
    ((status != 124)) || problems+=("still running after $case_timeout s")
    if [[ $want_replaced == yes ]]; then
        [[ -d $folder && -z $(ls -A "$folder") ]] || problems+=("the folder was not made afresh")
    else
        ((status == 1)) || problems+=("exit status $status, not 1")
        [[ $(snapshot) == "$before" ]] || problems+=("the folder was changed")
    fi
    [[ -z $want_line ]] || has_line "$(filled "$want_line")" || problems+=("no line \"$(filled "$want_line")\"")
    case_result "release.sh --dist: $name" "${problems[@]}"
done
for row in "${web_cases[@]}"; do
    IFS='|' read -r name source_dir toolchain want want_line <<<"$row"
    prepare "" absent ""
    rm -rf "$folder"
    mkdir "$folder"
    {
        echo "CMAKE_HOME_DIRECTORY:INTERNAL=$(filled "$source_dir")"
        [[ -z $toolchain ]] || echo "CMAKE_TOOLCHAIN_FILE:FILEPATH=$(filled "$toolchain")"
    } >"$folder/CMakeCache.txt"
    echo mine >"$folder/keep-me"
    hand_over
    before=$(snapshot)
    run_script user none build-web.sh "$folder"
    problems=()
    ((status != 124)) || problems+=("still running after $case_timeout s")
    case $want in
        left)
            ((status == 1)) || problems+=("exit status $status, not 1")
            [[ $(snapshot) == "$before" ]] || problems+=("the folder was changed") ;;
        afresh)
            ((status == 0)) || problems+=("exit status $status, not 0")
            [[ ! -e $folder/keep-me ]] || problems+=("the folder was not started afresh") ;;
        kept)
            ((status == 0)) || problems+=("exit status $status, not 0")
            [[ -e $folder/keep-me ]] || problems+=("the folder was removed") ;;
    esac
    [[ -z $want_line ]] || has_line "$(filled "$want_line")" || problems+=("no line \"$(filled "$want_line")\"")
    case_result "build-web.sh: $name" "${problems[@]}"
done
step_end "$((case_failed > failed_before))" || true

tally "$case_passed" "$case_failed"
echo "setup.sh, test.sh, release.sh and build-web.sh: $case_passed of $((case_passed + case_failed)) cases passed"
((case_failed == 0))
