#!/usr/bin/env bash
# The standalone app on a desktop, driven as a person drives it: its own X server (Xvfb) with a
# window manager (openbox) that activates windows as desktops do, keys and pointer from xdotool.
#
#   sh standalone-keyboard.sh <path to the Braidmix app>
#
# The app's window is activated a while after it opened (another window has the keyboard first),
# as window managers and hosts do. Checks that Tab from the window's own focus then reaches slot
# 1's pad (no click first), and that
# Ctrl+Z undoes a click on a pad and a click on an effect's name (bypass) with the pointer over the
# editor and with the pointer outside the window. What the app did is read from the state it saves
# when its window is closed. Exits 77 (a skip) when a tool is missing; the last line is
# "N passed, N failed".
set -uo pipefail
app=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb openbox xdotool wmctrl xmessage python3; do
    command -v "$tool" >/dev/null || { echo "standalone keyboard test: $tool is not installed: skipping"; exit 77; }
done

work=$(mktemp -d)
home="$work/home"
mkdir -p "$home"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the editor tests' virtual display has no window manager.
for n in $(seq 70 130); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1400x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
HOME="$home" openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Another application's window, to have the keyboard before the app's window does.
xmessage -name other -geometry 300x80+1000+10 "another window" >/dev/null 2>&1 &
pids+=($!)
other=$(timeout 30 xdotool search --sync --onlyvisible --classname '^other$' | head -n 1)

settings="$home/.config/Braidmix.settings"
window=""
app_pid=""

start_app() {
    rm -f "$settings" # each run starts from the initial preset, not the last run's state
    HOME="$home" "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 600); do
        window=$(xdotool search --onlyvisible --name '^Braidmix$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "the app's window did not appear"
        tail -n 20 "$work/app.log"
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        return 1
    fi
    # The window manager, or the user, activates the window a while after it opened: another
    # window has the keyboard first, and keeps it until the user comes back.
    xdotool windowactivate --sync "$other" >/dev/null 2>&1
    sleep 1.5
    focus_before=$(xdotool getwindowfocus -f)
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    sleep 1.5
}

# The app saves its state when its window is closed through the window manager.
close_app() {
    wmctrl -i -c "$window"
    # Up to 30 s: on a loaded machine, stopping the audio device and saving can take a while.
    for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid"
        echo "the app did not quit; it said:"
        tail -n 20 "$work/app.log"
        return 1
    fi
    wait "$app_pid" 2>/dev/null
    return 0
}

# A parameter's value in the state the app saved.
saved() { python3 "$here/standalone-state.py" "$settings" "$1"; }

# Screen position of a point of the editor in its 980 x 600 design space: the editor fills the
# bottom of the window's client area (the app's own bar sits above it).
editor_point() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo $((X + WIDTH - 980 + $1)) $((Y + HEIGHT - 600 + $2))
}
# Slot 1's pad, and slot 4's effect name (its bypass).
pad_point() { editor_point 60 330; }
bypass_point() { editor_point $((3 * 163 + 81)) 478; }
pointer_outside() { xdotool mousemove 1390 890; }
click_at() { xdotool mousemove $1 $2 click 1; sleep 0.8; }
keys() { xdotool key --delay 80 "$@"; sleep 0.8; }

passed=0 failed=0
check() { # check <description> <command...>
    local what=$1
    shift
    if "$@" >"$work/check.log" 2>&1; then
        passed=$((passed + 1))
        echo "  ok    $what"
    else
        failed=$((failed + 1))
        echo "  FAIL  $what"
        sed 's/^/        /' "$work/check.log" | tail -n 20
    fi
}
same() { [ "$1" = "$2" ] || { echo "expected $2, got $1"; return 1; }; }
differs() { [ "$1" != "$2" ] || { echo "still $2"; return 1; }; }

echo "standalone keyboard test on $display"
start_app && close_app || { echo "0 passed, 1 failed"; exit 1; }
x0=$(saved x_ctl_0) y0=$(saved y_ctl_0) b0=$(saved bypass_3)
echo "  the initial preset: x_ctl_0 $x0, y_ctl_0 $y0, bypass_3 $b0"
check "the opening app leaves the keyboard with the window the user moved to" same "$focus_before" "$other"

# 29 controls come before slot 1's pad: the preset bar (5) and the effect tiles (24).
start_app && keys $(printf 'Tab %.0s' $(seq 30)) Right Right Right && close_app
expected=$(python3 -c "print(round(min(1.0, $x0 + 0.03), 4))")
check "Tab from the window's own focus reaches slot 1's pad (Right moves X)" same "$(saved x_ctl_0 4)" "$expected"

start_app && click_at $(pad_point) && close_app
check "a click on slot 1's pad moves X and Y" differs "$(saved x_ctl_0),$(saved y_ctl_0)" "$x0,$y0"
start_app && click_at $(bypass_point) && close_app
check "a click on slot 4's effect name bypasses it" differs "$(saved bypass_3)" "$b0"

for where in over outside; do
    start_app && click_at $(pad_point) && { [ $where = over ] || pointer_outside; } && keys ctrl+z && close_app
    check "Ctrl+Z undoes a click on a pad, pointer $where the window" same "$(saved x_ctl_0),$(saved y_ctl_0)" "$x0,$y0"
    start_app && click_at $(bypass_point) && { [ $where = over ] || pointer_outside; } && keys ctrl+z && close_app
    check "Ctrl+Z undoes a click on an effect's name, pointer $where the window" same "$(saved bypass_3)" "$b0"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
