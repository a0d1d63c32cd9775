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
