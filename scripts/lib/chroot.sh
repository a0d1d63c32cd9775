# A throwaway Debian system in a folder, for running the project's commands on another
# release: made by debootstrap from the mirror the host's apt uses, entered in mount and
# process namespaces of its own, so that what is mounted for it (proc, a small /dev) is seen by
# nobody else and is gone when the last process in it ends, whichever way that happens.
# Needs root. Source this file; it needs `say` to be defined.

# The mirror of the host's own release, from its apt sources (deb822 or one-line), the
# security archive aside.
chroot_host_mirror() {
    local codename file
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
        for file in /etc/apt/sources.list.d/*.sources; do
            [[ -f $file ]] || continue
            awk -v codename="$codename" '
                BEGIN { RS = ""; FS = "\n" }
                {
                    uri = ""; ours = 0; is_deb = 0; enabled = 1
                    for (i = 1; i <= NF; i++) {
                        if ($i ~ /^Types:/ && $i ~ /[ \t]deb([ \t]|$)/) is_deb = 1
                        if ($i ~ /^Suites:/ && $i ~ ("[ \t]" codename "([ \t]|$)")) ours = 1
                        if ($i ~ /^Enabled:[ \t]*no/) enabled = 0
                        if ($i ~ /^URIs:/) { split($i, words, /[ \t]+/); uri = words[2] }
                    }
                    if (is_deb && ours && enabled && uri != "") print uri
                }' "$file"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [[ -f $file ]] || continue
            awk -v codename="$codename" '$1 == "deb" {
                    for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break
                    if ($(i + 1) == codename) print $i
                }' "$file"
        done
    } | head -n 1
}

# The security archive beside a mirror: Debian's own layout, debian-security next to debian.
chroot_security_mirror() {
    local mirror=${1%/}
    [[ $mirror == */debian ]] && echo "${mirror%/debian}/debian-security"
}

# Writes ROOT's apt sources for CODENAME from MIRROR, with its updates and security suites.
chroot_write_sources() {
    local root=$1 codename=$2 mirror=$3 security
    security=$(chroot_security_mirror "$mirror") || true
    rm -f "$root/etc/apt/sources.list"
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$mirror" "$codename" "$codename"
        [[ -z $security ]] ||
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
                "$security" "$codename"
    } >"$root/etc/apt/sources.list.d/debian.sources"
}

# The mount points at or below FOLDER, deepest first, as this process's namespace sees them.
chroot_mounts_below() {
    local folder
    folder=$(realpath -m "$1")
    awk -v folder="$folder" '{ gsub(/\\040/, " ", $5) } $5 == folder || index($5, folder "/") == 1 { print $5 }' \
        /proc/self/mountinfo | sort -r
}

# Removes FOLDER, but only once nothing is mounted at or below it: what debootstrap mounted
# and left behind after a failure is unmounted first, and a folder with a mount that will not
# go is left where it is.
chroot_remove_folder() {
    local folder=$1 mount
    [[ -e $folder ]] || return 0
    while read -r mount; do
        [[ -n $mount ]] && { umount "$mount" 2>/dev/null || umount -l "$mount" 2>/dev/null || true; }
    done < <(chroot_mounts_below "$folder")
    if [[ -n $(chroot_mounts_below "$folder") ]]; then
        say "left $folder in place: something is still mounted in it"
        return 1
    fi
    rm -rf "$folder"
}

# chroot_run ROOT COMMAND...: runs COMMAND in ROOT as root, with a fresh proc and a /dev of a
# few devices, a pseudo-terminal instance and shared memory, in mount and process namespaces
# of its own. Every process left in it ends with COMMAND, and its mounts with them.
chroot_run() {
    local root=$1
    shift
    unshare --mount --pid --fork --kill-child --propagation private bash -c '
        set -e
        root=$1
        shift
        unmount() {
            for mount in "$root/dev/pts" "$root/dev" "$root/proc"; do
                ! mountpoint -q "$mount" || umount -l "$mount"
            done
        }
        trap unmount EXIT
        mount -t proc proc "$root/proc"
        # A limit, not memory taken: the browsers keep their shared memory there too.
        mount -t tmpfs -o mode=755,size=1g,nosuid tmpfs "$root/dev"
        for node in "null 1 3" "zero 1 5" "full 1 7" "random 1 8" "urandom 1 9" "tty 5 0"; do
            read -r name major minor <<<"$node"
            mknod -m 666 "$root/dev/$name" c "$major" "$minor"
        done
        mkdir -m 755 "$root/dev/pts"
        mkdir -m 1777 "$root/dev/shm"
        mount -t devpts -o newinstance,ptmxmode=0666,mode=620,nosuid,noexec devpts "$root/dev/pts"
        ln -s pts/ptmx "$root/dev/ptmx"
        ln -s /proc/self/fd "$root/dev/fd"
        for stream in stdin:0 stdout:1 stderr:2; do ln -s "/proc/self/fd/${stream#*:}" "$root/dev/${stream%:*}"; done
        status=0
        chroot "$root" "$@" || status=$?
        exit "$status"' chroot-run "$root" "$@"
}
