# Sourced by scripts/windows.sh and scripts/test-windows-installer.sh: a fresh Wine prefix, and the
# counting behind their last line, "N passed, N failed".

passed=0
failed=0
ok() { echo "  ok    $*"; passed=$((passed + 1)); }
not_ok() { echo "  FAIL  $*"; failed=$((failed + 1)); }

# The closing line; the status is non-zero when anything failed.
report_checks() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# fresh_wine_prefix <folder>: a new 64-bit prefix there, quiet, and without the prompts to install
# Mono or Gecko. The variables stay exported for every later wine call.
fresh_wine_prefix() {
    export WINEPREFIX=$1
    export WINEARCH=win64
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # A server still running for an earlier prefix at this path would serve the new one from
    # deleted files. Now and then wineboot fails on its first start ("ShellExecuteEx failed:
    # Internal error") while another prefix's server is winding down: a second try from scratch
    # has always passed.
    local attempt
    for attempt in 1 2; do
        wineserver -k 2>/dev/null || true
        rm -rf "$WINEPREFIX"
        if wineboot -i && wineserver -w; then
            return 0
        fi
        echo "wineboot failed (attempt $attempt of 2)"
    done
    return 1
}
