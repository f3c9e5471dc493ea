#!/bin/sh
# Runs an editor test program with an X display: the one in DISPLAY, or else a virtual server of its
# own (Xvfb), so that plain `ctest` works from a terminal without X. JUCE's menus and file dialogs
# crash without a display. With neither a display nor Xvfb the program still runs, and its tests
# skip themselves, saying why.
#
# Each test gets its own server on a display number well away from :0. JUCE falls back to :0 when
# DISPLAY is unset, and the other test programs, started without this script, must not find one of
# these servers there and lose it when its test ends. Two tests started at once by
# `ctest --parallel` may pick the same number; the second server then fails and the next is tried.

if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi
case " $* " in
    *" --gtest_list_tests "*) exec "$@" ;; # listing the tests needs no display
esac

numberFile=$(mktemp)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi; rm -f "$numberFile"' EXIT INT TERM

display=$((200 + $$ % 500))
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    : >"$numberFile"
    # -displayfd: the server writes its number there once it accepts connections.
    Xvfb ":$display" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
    server=$!
    tries=0
    while ! grep -q '^[0-9][0-9]*$' "$numberFile" && kill -0 "$server" 2>/dev/null && [ "$tries" -lt 200 ]; do
        tries=$((tries + 1))
        sleep 0.05
    done
    if grep -q '^[0-9][0-9]*$' "$numberFile"; then
        DISPLAY=":$display" "$@"
        status=$?
        exit "$status"
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=
    display=$((display + 1))
done

echo "with-display: no Xvfb server would start; running without a display" >&2
"$@"
