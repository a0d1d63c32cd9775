#!/usr/bin/env bash
# CI stage: Debian 13 as a newcomer's fresh machine. A minimal Debian 13 (debootstrap
# --variant=minbase, from the mirror of the host's apt) runs the README's test command for the
# stages that need no Qt built for another platform: the set-up, 05-setup, 10-tests and
# 50-packaging, as root, warnings as errors. Then the Debian package that build/ made here is
# installed there with apt-get, and tavr2-launch, started by a user made for it, makes the
# user's own list and opens the quiz under Xvfb.
# The system is cached in ${XDG_CACHE_HOME:-~/.cache}/tavr2 and made anew when a week old,
# with the packages that its apt downloaded. Each run unpacks a copy into a scratch folder of
# its own; what it mounts there (proc, a small /dev) lives in a mount namespace of its own and
# ends with it (scripts/lib/chroot.sh). The host's /etc/apt is checked to be as it was. Needs
# root for the chroot; without it the stage is skipped. The inner run's logs go to
# build/logs/debian13/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/tally.sh
source scripts/lib/qt-source.sh
source scripts/lib/chroot.sh

codename=trixie
release="Debian 13"
base_max_age_days=7
inner_stages=(05-setup 10-tests 50-packaging)
main_title='Lëtzebuerger Uertschaften'
launch_user=tavr2-d13
window_wait_tenths=300
logs=build/logs/debian13

say() { echo "57-debian13: $*"; }

if ((EUID != 0)); then
    echo "not root: $release cannot be made in a chroot here"
    skip 3 "needs root"
    exit 0
fi
for tool in debootstrap unshare chroot tar git; do
    command -v "$tool" >/dev/null || { say "$tool is missing (see scripts/setup.sh)"; tally 0 1; exit 1; }
done
mirror=$(chroot_host_mirror)
[[ -n $mirror ]] || { say "the host's apt names no mirror of its own release"; tally 0 1; exit 1; }

cache=$(qt_cache_root)
base=$cache/debian-$codename-minbase.tar
debs=$cache/debian-$codename-debs
mkdir -p "$cache"
scratch=$(mktemp -d "$cache/.debian-$codename-run.XXXXXX")
root=$scratch/root
trap 'chroot_remove_folder "$scratch" || true' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The lock keeps two runs from making the system, or filing its packages, at once.
cache_lock() {
    exec {lock}>"$cache/debian-$codename.lock"
    flock "$lock"
}
cache_unlock() { exec {lock}>&-; }

# A new system when there is none or it is a week old; the packages downloaded for the old one
# go with it.
make_base() {
    (
        set -e
        if [[ -f $base && -n $(find "$base" -mtime -"$base_max_age_days") ]]; then
            echo "reusing $base from $(date -r "$base" '+%F %T')"
            exit 0
        fi
        fresh=$(mktemp -d "$cache/.debootstrap-$codename.XXXXXX")
        # debootstrap mounts proc and sys in the new system: in a mount namespace of its own,
        # which ends with it, and they are looked for again before the folder goes.
        trap 'chroot_remove_folder "$fresh"' EXIT
        echo "debootstrap --variant=minbase $codename from $mirror"
        if ! unshare --mount --propagation private debootstrap --variant=minbase "$codename" "$fresh/root" "$mirror" >"$fresh/debootstrap.log" 2>&1; then
            tail -n 30 "$fresh/debootstrap.log"
            exit 1
        fi
        tar -C "$fresh/root" --numeric-owner -cf "$base.new" .
        mv -f "$base.new" "$base"
        rm -rf "$debs"
        echo "made $base ($(du -h "$base" | cut -f1))"
    )
}

# The copy for this run: the checkout as it is (its tracked files), the host's name servers, the
# apt sources of the host's mirror, and the packages downloaded before.
prepare_root() {
    (
        set -e
        mkdir "$root"
        tar -C "$root" --numeric-owner -xf "$base"
        chroot_write_sources "$root" "$codename" "$mirror"
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        if [[ -d $debs ]]; then
            cp -al "$debs"/. "$root/var/cache/apt/archives/" 2>/dev/null || cp -a "$debs"/. "$root/var/cache/apt/archives/"
        fi
        mkdir "$root/root/tavrin2"
        git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' _ |
            tar --null -T - -cf - | tar -C "$root/root/tavrin2" -xf -
        mkdir -m 755 "$root/tmp/package"
        install -m 644 "$package" "$root/tmp/package/"
        echo "$(ls "$root/var/cache/apt/archives" | grep -c '\.deb$' || true) packages from earlier runs"
    )
}

# Keeps the packages apt downloaded this time, and only those it would still use.
keep_debs() {
    chroot_run "$root" apt-get -qq autoclean >/dev/null 2>&1 || true
    rm -rf "$debs.new"
    mkdir "$debs.new"
    find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -al -t "$debs.new" {} + 2>/dev/null ||
        find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec cp -a -t "$debs.new" {} +
    rm -rf "$debs"
    mv "$debs.new" "$debs"
}

inner_env=(env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI=true)

# The README's test command in the chroot; its summary goes to this log and its counts to
# this stage's.
run_tests() {
    local status=0 last counts
    chroot_run "$root" "${inner_env[@]}" bash -c 'cd /root/tavrin2 && exec bash scripts/test.sh "$@"' \
        test.sh "${inner_stages[@]}" </dev/null >"$scratch/test.log" 2>&1 || status=$?
    rm -rf "$logs"
    mkdir -p "$logs"
    cp -r "$root/root/tavrin2/build/logs/." "$logs/" 2>/dev/null || true
    cp "$scratch/test.log" "$logs/test.log"
    sed -n '/^== what failed/,$p' "$scratch/test.log"
    # The inner run's failures, its logs named as they are here.
    if ((status != 0)) && grep -q '^== what failed' "$scratch/test.log"; then
        sed -n '/^== what failed/,/^== summary/{/^== /d;p}' "$scratch/test.log" |
            report_failure "in $release (its logs are in $logs/)"
    fi
    [[ -n $(sed -n '/^== /p' "$scratch/test.log") ]] || tail -n 40 "$scratch/test.log"
    last=$(tail -n 1 "$scratch/test.log")
    if [[ $last =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed,\ ([0-9]+)\ skipped$ ]]; then
        counts=("${BASH_REMATCH[@]:1}")
        tally "${counts[0]}" "${counts[1]}"
        ((counts[2] == 0)) || tally 0 0 "${counts[2]}" "skipped in $release: see $logs/"
    else
        tally 0 1
        ((status != 0)) || status=1
    fi
    return "$status"
}

# What a user of Debian 13 does with the package made on Debian 12.
check_package() {
    local status=0
    cat >"$root/tmp/package/start.sh" <<EOF
set -euo pipefail
cd /tmp/package
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./$(basename "$package") >apt.log 2>&1 ||
    { tail -n 30 apt.log; echo "FAILED: apt-get install ./$(basename "$package")"; exit 1; }
echo "installed: \$(dpkg-query -W -f='\${Package} \${Version}' tavrin2)"
useradd --create-home --shell /bin/bash $launch_user
home=\$(getent passwd $launch_user | cut -d: -f6)
install -d -m 700 -o $launch_user -g $launch_user /tmp/package/runtime
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display 2>xvfb.log &
for ((tenth = 0; tenth < $window_wait_tenths; ++tenth)); do [[ -s display ]] && break; sleep 0.1; done
[[ -s display ]] || { cat xvfb.log; echo "FAILED: Xvfb did not start"; exit 1; }
display=:\$(cat display)
setpriv --reuid=$launch_user --regid=\$(id -g $launch_user) --init-groups -- env -i HOME="\$home" USER=$launch_user \\
    LOGNAME=$launch_user LANG=C.UTF-8 PATH=/usr/bin:/bin DISPLAY="\$display" XDG_RUNTIME_DIR=/tmp/package/runtime \\
    QT_QPA_PLATFORM=xcb tavr2-launch >launch.log 2>&1 &
launched=\$!
shown=
for ((tenth = 0; tenth < $window_wait_tenths; ++tenth)); do
    if DISPLAY="\$display" xdotool search --onlyvisible --name '^$main_title\$' >/dev/null 2>&1; then shown=1; break; fi
    kill -0 \$launched 2>/dev/null || break
    sleep 0.1
done
DISPLAY="\$display" xwininfo -root -tree | grep -F '"' | grep -v 'has no name' || true
kill -0 \$launched 2>/dev/null || { cat launch.log; echo "FAILED: tavr2-launch ended"; exit 1; }
[[ -n \$shown ]] || { cat launch.log; echo "FAILED: no window \"$main_title\""; exit 1; }
list=\$home/.local/share/tavr2/tavr2.dat
[[ \$(stat -c %U "\$list") == $launch_user ]] || { echo "FAILED: \$list is not $launch_user's"; exit 1; }
cmp "\$list" /usr/share/tavr2/tavr2.dat || { echo "FAILED: \$list is not a copy of the installed list"; exit 1; }
echo "ok: as $launch_user, tavr2-launch made \$list and opened \"$main_title\""
EOF
    chroot_run "$root" "${inner_env[@]}" bash /tmp/package/start.sh </dev/null || status=$?
    if ((status == 0)); then tally 1 0; else tally 0 1; report_failure "the Debian 12 package in $release" <<<"see $logs/"; fi
    return "$status"
}

# The package made here: by 50-packaging, or else now.
package=$(ls build/tavrin2_*_amd64.deb 2>/dev/null | head -n 1 || true)
if [[ -z $package ]]; then
    (cd build && cpack -G DEB >/dev/null)
    package=$(ls build/tavrin2_*_amd64.deb | head -n 1)
fi

# The host's apt set-up, which nothing here may change.
apt_snapshot() {
    (cd /etc/apt && find . -printf '%y %m %u:%g %s %T@ %p\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
apt_snapshot >"$scratch/apt-before"

status=0
cache_lock
step "making a minimal $release, or taking the cached one" make_base || { tally 0 1; exit 1; }
cache_unlock
step "a copy of it with the checkout" prepare_root || { tally 0 1; exit 1; }
step "bash scripts/test.sh ${inner_stages[*]} in $release" run_tests || status=1
step "the package $(basename "$package") installed and started in $release" check_package || status=1
cache_lock
keep_debs
cache_unlock
apt_snapshot >"$scratch/apt-after"
if cmp -s "$scratch/apt-before" "$scratch/apt-after"; then
    echo "ok: the host's /etc/apt is as it was"
    tally 1 0
else
    diff "$scratch/apt-before" "$scratch/apt-after" | report_failure "the host's /etc/apt changed"
    tally 0 1
    status=1
fi
echo "$release: the inner run's summary"
sed -n '/^== summary/,$p' "$scratch/test.log"
exit "$status"
