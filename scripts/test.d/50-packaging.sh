#!/usr/bin/env bash
# The installed program: what `cmake --install` puts where, the desktop entry and metainfo
# through their validators, the Debian package through lintian; then, as root or through sudo,
# the package installed and started from its menu entry by two users made for the test, each
# on a copy of the list of their own, and removed again. Needs build/ built. The test users
# never read the checkout (it may lie under /root): what they need is copied to a folder of
# the stage's own.
# needs root for: installing the Debian package and starting it as test users
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh
export LC_ALL=C.UTF-8

app_id=lu.tavrin2.tavr2
main_title='Lëtzebuerger Uertschaften'
error_box_title=tavr2
launcher_box_title=tavr2-launch
icon_sizes=(16 32 48 64 128 256)
window_wait_tenths=200
users=(tavr2-a tavr2-b)
installed_list=/usr/share/tavr2/tavr2.dat
entry=/usr/share/applications/$app_id.desktop
# The user's folder as the launcher makes it with no XDG_DATA_HOME.
own_folder=.local/share/tavr2
# Another apt-get may be at work on a developer's machine.
apt_wait=(-o DPkg::Lock::Timeout=300)
# lintian tags left in place, each with the reason; any other E: or W: tag fails the stage.
lintian_allowed=()
# appstreamcli's tags left in place, each with the reason; any other E:, W:, I: or P: line fails.
# Debian 13's appstream (1.0) asks for a home page and the developer's name, which Debian 12's
# does not; the program has no home page, and the package installs the same metainfo on both.
appstream_allowed=(url-homepage-missing developer-info-missing)
# lintian's summary of the same appstreamcli validate-tree, which check_validators runs itself
# with only the tags above allowed.
lintian_allowed+=(appstream-metadata-validation-failed)

work=$(mktemp -d)
chmod 755 "$work"
as_root=()
if ((EUID == 0)); then
    can_root=yes
elif sudo -n true 2>/dev/null; then
    can_root=yes
    as_root=(sudo -n)
else
    can_root=
fi
# lintian would rather not run as root; nobody reads the package from the stage's folder.
as_unprivileged=()
((EUID != 0)) || as_unprivileged=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work/lintian-home" TMPDIR="$work/lintian-home")

cleanup() {
    if [[ -s $work/xvfb.pid ]]; then kill "$(cat "$work/xvfb.pid")" 2>/dev/null || true; fi
    if [[ -e $work/package-installed ]]; then
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get "${apt_wait[@]}" remove -y -qq tavrin2 >/dev/null || true
    fi
    if [[ -e $work/users-made ]]; then
        for user in "${users[@]}"; do "${as_root[@]}" userdel --remove "$user" 2>/dev/null || true; done
    fi
    # The test users' runtime folders are theirs, and so is a link in the sticky folder.
    [[ ! -s $work/sticky-folder ]] || "${as_root[@]}" rm -rf "$(cat "$work/sticky-folder")"
    "${as_root[@]}" rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Runs one check in a subshell, where any failing command ends it, and counts it.
passed=0
failed=0
checks_done=0
run_check() {
    local status=0 out=$work/check.out
    echo "-- $1"
    set +e
    # Into a file, not a pipe: Xvfb, started by a check, would keep a pipe open.
    (set -e; "$1") >"$out" 2>&1
    status=$?
    set -e
    cat "$out"
    if ((status == 0)); then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED check: $1" >&2
        report_failure "$1" "$out"
    fi
    checks_done=$((checks_done + 1))
    progress_count "$checks_done" "$checks_total" checks
}

# Prints what the validator said and fails on anything but a clean pass, the tags of
# appstream_allowed aside.
validate() {
    local output status=0 tag reported
    output=$("$@" 2>&1) || status=$?
    printf '%s\n%s\n' "$*" "${output:-(no output)}"
    reported=$(grep -E '^[[:space:]]*[EWIP]: ' <<<"$output" || true)
    if [[ $1 == appstreamcli ]]; then
        for tag in "${appstream_allowed[@]}"; do
            reported=$(grep -vE -- ": $tag( |\$)" <<<"$reported" || true)
        done
        # It fails on the allowed warnings too.
        [[ -n $reported || $output != *"Validation failed"* ]] || status=0
    fi
    ((status == 0)) || fail "$1 exited with $status"
    if [[ -n $reported ]] || { [[ $1 == desktop-file-validate ]] && [[ -n $output ]]; }; then
        fail "$1 reported issues"
    fi
}

check_install_tree() {
    local stage=$work/stage size
    cmake --install build --prefix "$stage" >/dev/null
    local expected=(bin/tavr2 bin/tavr2-launch bin/tavr2-data "share/applications/$app_id.desktop"
                    "share/metainfo/$app_id.metainfo.xml" "share/icons/hicolor/scalable/apps/$app_id.svg"
                    share/tavr2/tavr2.dat share/doc/tavrin2/copyright share/doc/tavrin2/changelog.gz
                    share/man/man6/tavr2.6.gz share/man/man1/tavr2-launch.1.gz share/man/man1/tavr2-data.1.gz)
    for size in "${icon_sizes[@]}"; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
    done
    diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) \
         <(cd "$stage" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) ||
        fail "cmake --install put other files than those above (< missing, > unexpected)"
    for size in "${icon_sizes[@]}"; do
        [[ $(identify -format '%wx%h' "$stage/share/icons/hicolor/${size}x${size}/apps/$app_id.png") == "${size}x${size}" ]] ||
            fail "the ${size}x${size} icon has another size"
    done
    [[ $(stat -c %a "$stage/share/tavr2/tavr2.dat") == 644 ]] || fail "the installed list is not mode 0644"
    local exec
    exec=$(sed -n 's/^Exec=//p' "$stage/share/applications/$app_id.desktop")
    [[ $exec == "$stage/bin/tavr2-launch" ]] || fail "Exec=$exec is not the installed launcher"
    ! grep -q '^Path=' "$stage/share/applications/$app_id.desktop" || fail "the entry still sets Path="
    echo "Exec=$exec"
}

check_validators() {
    local stage=$work/stage
    validate desktop-file-validate "$stage/share/applications/$app_id.desktop"
    validate appstreamcli validate --no-net --pedantic --no-color "$stage/share/metainfo/$app_id.metainfo.xml"
    # The tree check also finds the desktop entry that the metainfo launches.
    validate appstreamcli validate-tree --no-net --pedantic --no-color "$stage"
}

check_manual_pages() {
    local page warnings
    for page in "$work"/stage/share/man/man*/*.gz; do
        gzip -t "$page"
        warnings=$(MANWIDTH=80 man --warnings -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$page: $warnings"
        echo "$page: no warning"
    done
}

# What the documents say holds. tavr2(6) names the variables that count (Qt's) instead of
# denying that any does, and no installed file carries a web address under a name kept from
# ever resolving (.invalid, .test, .example, .localhost, example.com and the like).
check_documents() {
    local stage=$work/stage page file hits=
    page=$(MANWIDTH=1000 man -l "$stage/share/man/man6/tavr2.6.gz" 2>/dev/null | col -b)
    ! grep -qi 'no environment variable' <<<"$page" || fail "tavr2(6) says that no environment variable counts"
    grep -q 'QT_QPA_PLATFORM' <<<"$page" || fail "tavr2(6) names none of Qt's variables"
    while IFS= read -r -d '' file; do
        if zgrep -aEiq 'https?://([a-z0-9-]+\.)*((invalid|test|example|localhost)|example\.(com|net|org))([:/"<[:space:]]|$)' "$file"; then
            hits+=" ${file#"$stage/"}"
        fi
    done < <(find "$stage/share" -type f -print0)
    [[ -z $hits ]] || fail "a web address that cannot resolve in:$hits"
    echo "tavr2(6) names Qt's variables; no address under a reserved name"
}

# Each count that docs/testing.md gives, beside the code that sets it: this stage's checks and
# test users, the tests that the sanitizer stage leaves out and those that skip themselves
# there (each named too), the monkey's events and seeds, the page tests' teacher's list and
# the fuzzers' time in CI.
check_documented_counts() {
    local doc=docs/testing.md text blind skipping names name value
    text=$(tr '\n' ' ' <"$doc" | tr -s ' ')
    says() {
        grep -qiF -- "$1" <<<"$text" || fail "$doc does not say \"$1\", which the code makes true"
        echo "$doc says: $1"
    }
    spelled() {
        local words=(no one two three four five six seven eight nine ten)
        if (($1 < ${#words[@]})); then echo "${words[$1]}"; else echo "$1"; fi
    }
    tests_run() { if (($1 == 1)); then echo "one test runs"; else echo "$(spelled "$1") tests run"; fi; }
    constant() {
        value=$(sed -n "s/^ *constexpr [a-z:_0-9]* $2 = \([0-9]\+\);.*/\1/p" "$1")
        [[ -n $value ]] || fail "$1 no longer sets $2"
    }

    says "${#unprivileged_checks[@]} passed, 0 failed, ${#root_checks[@]} skipped (needs root)"
    says "making its $(spelled ${#users[@]}) test users"

    blind=$(sed -n "s/^sanitizer_blind=[\"']\{0,1\}\([^\"']*\).*/\1/p" scripts/test.d/20-sanitizers.sh)
    [[ -n $blind ]] || fail "20-sanitizers.sh leaves no test out, or no longer says so in sanitizer_blind="
    IFS='|' read -ra names <<<"$blind"
    says "$(tests_run ${#names[@]}) only in the plain build"
    # A test skips itself under the sanitizers where its skip, or the line before it, names them.
    skipping=$(find tests -name '*.cpp' -print0 | xargs -0 awk '
        FNR == 1 { name = ""; before = "" }
        match($0, /^TEST(_F|_P)?\([A-Za-z0-9_]+, *[A-Za-z0-9_]+\)/) {
            name = substr($0, RSTART, RLENGTH); sub(/^TEST(_F|_P)?\(/, "", name); sub(/\)$/, "", name); sub(/, */, ".", name)
        }
        /GTEST_SKIP|QSKIP/ && (before $0) ~ /[Ss]anitiz|SANITIZE/ { print name }
        NF { before = $0 }' | sort -u)
    [[ -n $skipping ]] || fail "no test skips itself under the sanitizers any more, or the way it does is not recognised"
    mapfile -t skipping <<<"$skipping"
    says "$(tests_run ${#skipping[@]}) in both builds but skip"
    for name in "${names[@]}" "${skipping[@]}"; do
        grep -qF "\`$name\`" "$doc" || fail "$doc does not name $name, which the sanitizer stage leaves out or skips"
        echo "$doc names $name"
    done

    constant tests/app/monkey_test.cpp kEventsPerSeed
    says "plays $value random events"
    constant tests/app/monkey_test.cpp kSeedsPerFile
    says "on each of $(spelled "$value") fixed seeds"
    says "a teacher's list of $(spelled $(($(wc -l <tests/web/teacher.csv) - 1))) localities"
    value=$(sed -n 's/^scripts\/fuzz\.sh \([0-9]\+\)$/\1/p' scripts/test.d/30-fuzz.sh)
    [[ -n $value ]] || fail "30-fuzz.sh no longer runs scripts/fuzz.sh for a number of seconds"
    says "runs each for $value seconds"
}

# The README's two commands, which CI runs too, and every file, anchor and stage that the README
# and docs/ point at; first the check itself on a tree with faults planted.
check_readme_and_docs() {
    /usr/bin/python3 tests/scripts/docs_check_test.py
    /usr/bin/python3 scripts/lib/docs_check.py
}

check_package() {
    rm -f build/tavrin2_*.deb
    (cd build && cpack -G DEB >/dev/null)
    local debs=(build/tavrin2_*.deb)
    [[ -f ${debs[0]} ]] || fail "cpack made no package"
    # Root installs it from here: apt reads a local package as its own unprivileged user.
    cp "${debs[0]}" "$work/tavrin2.deb"
    chmod 644 "$work/tavrin2.deb"
    echo "${debs[0]}: $(stat -c %s "$work/tavrin2.deb") bytes"
    local depends contents
    depends=$(dpkg-deb --field "$work/tavrin2.deb" Depends)
    echo "Depends: $depends"
    [[ $depends == *libqt6widgets6* ]] || fail "the dependencies were not computed from the binary"
    contents=$(dpkg-deb --contents "$work/tavrin2.deb")
    ! grep -v ' root/root ' <<<"$contents" || fail "entries above are not owned by root"
    # Nothing the package installs may be written by anyone but root.
    ! grep -E '^.{5}w|^.{8}w' <<<"$contents" || fail "entries above are writable by group or others"
    grep -E "^-rw-r--r-- .* \.$installed_list\$" <<<"$contents" || fail "$installed_list is not -rw-r--r--"
}

check_lintian() {
    [[ -f $work/tavrin2.deb ]] || fail "no package to check"
    local output tag
    mkdir -p "$work/lintian-home"
    [[ ${#as_unprivileged[@]} -eq 0 ]] || chown nobody: "$work/lintian-home"
    output=$(cd "$work" && "${as_unprivileged[@]}" lintian --display-info --fail-on none "$work/tavrin2.deb" 2>&1)
    printf 'lintian --display-info:\n%s\n' "${output:-(no output)}"
    local found
    found=$(grep -E '^[EW]: ' <<<"$output" || true)
    for tag in "${lintian_allowed[@]}"; do
        found=$(grep -v -- " $tag" <<<"$found" || true)
    done
    [[ -z $found ]] || fail "lintian reported the errors or warnings above"
}

# The programs run on Xvfb, where the main window and the error box are told apart by the
# windows that get mapped. The offscreen platform shows nothing from outside, and with or
# without the error box the program keeps running. The error box is modal and shown while the
# window is being created: the main window is mapped only if the list was loaded, and the box
# (captioned with the program's name) only if it was not.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    echo $! >"$work/xvfb.pid"
    local tenth
    for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do [[ -s $work/display ]] && break; sleep 0.1; done
    [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}
user_home() { getent passwd "$1" | cut -d: -f6; }
mapped() { DISPLAY=:$(cat "$work/display") xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# Becomes the command, run as the test user in run_folder (default /), with a login's
# environment and nothing of ours. A desktop session has a UTF-8 locale; without one, Qt
# writes the window's legacy X name (WM_NAME) mis-encoded, and xdotool matches on that.
exec_as_user() {
    local user=$1
    shift
    cd "${run_folder:-/}"
    exec "${as_root[@]}" env -i HOME="$(user_home "$user")" USER="$user" LOGNAME="$user" LANG=C.UTF-8 \
        PATH=/usr/local/bin:/usr/bin:/bin DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime-$user" \
        QT_QPA_PLATFORM=xcb setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups -- "$@"
}
as_user() { (exec_as_user "$@"); }

# Starts the command as the user and waits for the main window or an error box; fails
# unless the expected one (main-window, error-box or launcher-box) came and the program
# still runs.
start_as() {
    local user=$1 expected=$2
    shift 2
    local outcome= still_running= program_pid tenth
    echo "start $* as $user"
    exec_as_user "$user" "$@" &
    program_pid=$!
    for ((tenth = 0; tenth < window_wait_tenths; ++tenth)); do
        if mapped "^${error_box_title}\$"; then outcome=error-box; break; fi
        if mapped "^${launcher_box_title}\$"; then outcome=launcher-box; break; fi
        if mapped "^${main_title}\$"; then outcome=main-window; break; fi
        kill -0 "$program_pid" 2>/dev/null || { outcome=ended; break; }
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && still_running=yes
    DISPLAY=:$(cat "$work/display") xwininfo -root -tree | grep -F '"' | grep -v 'has no name' || true
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    [[ $outcome == "$expected" && -n $still_running ]] ||
        fail "as $user, $* did not show the $expected (${outcome:-nothing mapped})"
    echo "as $user: the $expected"
}

# The menu entry's command, as a desktop starts it.
start_from_menu() {
    local command
    command=$(sed -n 's/^Exec=//p' "$entry")
    start_as "$1" main-window "$command"
}

sum_of() { "${as_root[@]}" sha256sum "$1" | cut -d' ' -f1; }
own_list() { echo "$(user_home "$1")/$own_folder/tavr2.dat"; }

check_package_installs() {
    [[ -f $work/tavrin2.deb ]] || fail "no package to install"
    touch "$work/package-installed"
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends \
        "$work/tavrin2.deb" >/dev/null
    [[ $(sed -n 's/^Exec=//p' "$entry") == /usr/bin/tavr2-launch ]] || fail "the installed entry does not start /usr/bin/tavr2-launch"
    [[ $(stat -c '%a %U %G' "$installed_list") == '644 root root' ]] || fail "$installed_list is not 0644 root:root"
    sum_of "$installed_list" >"$work/installed.sum"

    local user
    for user in "${users[@]}"; do
        if id "$user" >/dev/null 2>&1; then "${as_root[@]}" userdel --remove "$user" 2>/dev/null || true; fi
    done
    touch "$work/users-made"
    for user in "${users[@]}"; do
        "${as_root[@]}" useradd --create-home --shell /bin/bash "$user"
        mkdir -m 700 "$work/runtime-$user"
        "${as_root[@]}" chown "$user:" "$work/runtime-$user"
    done
    start_xvfb
}

# The quiz started on the installed file itself refuses it: no user may write it.
check_installed_list_is_refused() {
    run_folder=/usr/share/tavr2 start_as "${users[0]}" error-box /usr/bin/tavr2
}

check_first_starts() {
    local user list
    for user in "${users[@]}"; do
        start_from_menu "$user"
        list=$(own_list "$user")
        [[ $("${as_root[@]}" stat -c %U "$list") == "$user" ]] || fail "$list is not $user's"
        [[ $(sum_of "$list") == "$(cat "$work/installed.sum")" ]] || fail "$list is not a copy of the installed list"
        [[ $("${as_root[@]}" cat "$list.installed") == "$(cat "$work/installed.sum")" ]] || fail "$list.installed is not its checksum"
        echo "$user: $list is a copy of the installed list, with its stamp"
    done
}

# The first user packs a list of their own, as docs/teachers.md says; it reaches nobody else.
check_own_list_stays_private() {
    local a=${users[0]} b=${users[1]}
    as_user "$a" sh -c "tavr2-data dump $installed_list | sed '2s/^[^,]*/Eegen Uertschaft/' >\"\$HOME/mylist.csv\" &&
                        tavr2-data pack \"\$HOME/mylist.csv\" \"\$HOME/$own_folder/tavr2.dat\""
    sum_of "$(own_list "$a")" >"$work/own.sum"
    [[ $(cat "$work/own.sum") != "$(cat "$work/installed.sum")" ]] || fail "packing the changed list changed nothing"
    start_from_menu "$a"
    start_from_menu "$b"
    [[ $(sum_of "$(own_list "$a")") == "$(cat "$work/own.sum")" ]] || fail "$a's own list was overwritten"
    [[ $(sum_of "$(own_list "$b")") == "$(cat "$work/installed.sum")" ]] || fail "$a's list reached $b"
    [[ $(sum_of "$installed_list") == "$(cat "$work/installed.sum")" ]] || fail "$a's list reached $installed_list"
    echo "$a's own list stayed $a's"
}

# A package update that ships another list, as root replaces the installed file: the
# untouched copy follows it, the changed one stays.
check_package_update() {
    local a=${users[0]} b=${users[1]} updated=$work/updated.dat
    tavr2-data dump "$installed_list" | sed '3s/^[^,]*/Nei Uertschaft/' >"$work/updated.csv"
    tavr2-data pack "$work/updated.csv" "$updated"
    "${as_root[@]}" install -m 644 -o root -g root "$updated" "$installed_list"
    start_from_menu "$a"
    start_from_menu "$b"
    [[ $(sum_of "$(own_list "$b")") == "$(sum_of "$updated")" ]] || fail "$b's untouched copy did not follow the update"
    [[ $("${as_root[@]}" cat "$(own_list "$b").installed") == "$(sum_of "$updated")" ]] || fail "$b's stamp did not follow"
    [[ $(sum_of "$(own_list "$a")") == "$(cat "$work/own.sum")" ]] || fail "the update overwrote $a's own list"
    echo "$b's copy follows the update; $a's own list stays"
}

# The launcher's error box, here for a file where the user's folder should be; the list stays.
check_launcher_error_box() {
    local b=${users[1]} before
    before=$(sum_of "$(own_list "$b")")
    start_as "$b" launcher-box env XDG_DATA_HOME=/etc/hostname /usr/bin/tavr2-launch
    [[ $(sum_of "$(own_list "$b")") == "$before" ]] || fail "the failed start changed $b's list"
}

# Another user's trap: the second user makes a folder that the first one's XDG_DATA_HOME
# leads into and puts there tavr2.dat, a link to the first user's own list, and the stamp
# that makes it look like an untouched copy. The launcher and tavr2-data refuse the folder,
# which is not the first user's, and the list stays byte for byte. The trap folder is open to
# everyone, as such a trap would be, so that nothing but the launcher's own check of who owns it
# can stop the first user from writing there. It lies in this stage's scratch folder and is
# removed with it; nothing installed is touched.
check_planted_link_is_refused() {
    local a=${users[0]} b=${users[1]} shared=$work/shared-by-b target before said status=0
    target=$(own_list "$a")
    before=$(sum_of "$target")
    "${as_root[@]}" install -d -m 755 -o "$b" -g "$(id -g "$b")" "$shared"
    as_user "$b" sh -c "mkdir -m 777 '$shared/tavr2' && ln -s '$target' '$shared/tavr2/tavr2.dat' &&
                        echo '$before' >'$shared/tavr2/tavr2.dat.installed'"
    start_as "$a" launcher-box env XDG_DATA_HOME="$shared" /usr/bin/tavr2-launch
    said=$(as_user "$a" env -u DISPLAY XDG_DATA_HOME="$shared" /usr/bin/tavr2-launch 2>&1) || status=$?
    echo "$said"
    ((status == 1)) || fail "the launcher ended with $status in $b's folder"
    [[ $said == *"Den Dossier $shared/tavr2 gehéiert net Iech"* ]] || fail "the launcher did not name $b's folder"
    status=0
    as_user "$a" env XDG_DATA_HOME="$shared" tavr2-data pack --bundled --into-my-list || status=$?
    ((status == 1)) || fail "tavr2-data pack --into-my-list ended with $status in $b's folder"
    [[ $(sum_of "$target") == "$before" ]] || fail "$a's list was written through $b's link"
    [[ -L $shared/tavr2/tavr2.dat ]] || fail "$b's link was replaced"
    echo "$a's list stayed as it was; $b's folder was refused"
}

# Another user's link: the second user puts a link in a sticky folder open to all, as /tmp is,
# that leads to the first user's own folder; the first user's XDG_DATA_HOME runs through it.
# Where it leads is the first user's, but its owner may turn it elsewhere at any time, so the
# launcher refuses it, and the list stays byte for byte.
check_others_link_is_refused() {
    local a=${users[0]} b=${users[1]} sticky link target before said status=0
    # In /tmp, whose folders on the way are root's: the stage's own folder may not be.
    sticky=$("${as_root[@]}" mktemp -d /tmp/tavr2-sticky.XXXXXX)
    echo "$sticky" >"$work/sticky-folder"
    "${as_root[@]}" chmod 1777 "$sticky"
    link=$sticky/data
    target=$(own_list "$a")
    before=$(sum_of "$target")
    as_user "$b" ln -s "$(user_home "$a")/.local/share" "$link"
    start_as "$a" launcher-box env XDG_DATA_HOME="$link" /usr/bin/tavr2-launch
    said=$(as_user "$a" env -u DISPLAY XDG_DATA_HOME="$link" /usr/bin/tavr2-launch 2>&1) || status=$?
    echo "$said"
    ((status == 1)) || fail "the launcher ended with $status through $b's link"
    [[ $said == *"Den Dossier $link gehéiert net Iech"* ]] || fail "the launcher did not name $b's link"
    [[ $(sum_of "$target") == "$before" ]] || fail "$a's list changed"
    echo "$b's link was refused; $a's list stayed as it was"
}

check_package_removes() {
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes apt-get "${apt_wait[@]}" remove -y -qq tavrin2 >/dev/null
    rm -f "$work/package-installed"
    [[ ! -e /usr/bin/tavr2 && ! -e /usr/bin/tavr2-launch && ! -e /usr/share/tavr2 ]] ||
        fail "removing the package left files behind"
    "${as_root[@]}" test -f "$(own_list "${users[0]}")" || fail "removing the package took a user's list"
}

unprivileged_checks=(check_install_tree check_validators check_manual_pages check_documents check_documented_counts
                     check_readme_and_docs check_package check_lintian)
root_checks=(check_package_installs check_installed_list_is_refused check_first_starts check_own_list_stays_private
             check_package_update check_launcher_error_box check_planted_link_is_refused check_others_link_is_refused
             check_package_removes)

checks_total=${#unprivileged_checks[@]}
step_begin "checking the install tree and the package"
for check in "${unprivileged_checks[@]}"; do run_check "$check"; done
step_end "$((failed > 0))" || true
if [[ -n $can_root ]]; then
    checks_done=0
    checks_total=${#root_checks[@]}
    failed_before=$failed
    step_begin "installing the package and starting it as two test users"
    for check in "${root_checks[@]}"; do run_check "$check"; done
    step_end "$((failed > failed_before))" || true
else
    echo "not root, and sudo either wants a password or does not let this user in: the package is not installed, nor started by test users"
    skip "${#root_checks[@]}" "needs root"
fi

tally "$passed" "$failed"
echo "packaging: $passed checks passed, $failed failed"
((failed == 0))
