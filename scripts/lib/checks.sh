# Sourced by the scripts that try the Windows program under Wine: each check prints one line,
# "ok: WHAT" or "FAILED: WHAT", which the Windows stage counts; a failed one sets failed=1.
failed=0

# check WHAT COMMAND...: runs COMMAND and says whether WHAT holds.
check() {
    if "${@:2}"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"
        failed=1
    fi
}

# A command that fails between the checks ends the script (set -e). It says so as a failed
# check, with its line, the command and its status, and the end of the log that the caller
# names in wine_log, so the stage counts it and shows why.
stopped() {
    echo "FAILED: the script stopped at line $1, in: $2 (status $3)"
    if [[ -n ${wine_log:-} && -s $wine_log ]]; then
        echo "    the end of $(basename "$wine_log"):"
        tail -n 20 "$wine_log" | sed 's/^/    | /'
    fi
}
trap 'stopped "$LINENO" "$BASH_COMMAND" "$?"' ERR
