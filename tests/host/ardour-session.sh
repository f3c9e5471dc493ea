#!/bin/sh
# A real host end to end: Ardour 7, headless on its dummy audio backend, scans the built VST3 with
# its own scanner, puts Braidmix on a track, plays three seconds, saves the session, reopens it and
# checks that the plug-in comes back with the value it was given.
# Exits 77 (a skip to CTest) when Ardour is not installed.
bundle="$1"
here=$(cd "$(dirname "$0")" && pwd)
lua=$(command -v ardour7-lua)
scanner=$(ls /usr/lib/ardour7/ardour-vst3-scanner 2>/dev/null)
if [ -z "$lua" ] || [ -z "$scanner" ]; then
    echo "Ardour 7 is not installed (scripts/setup.sh installs it): skipping"
    exit 77
fi

# Ardour keeps its caches and settings in the home folder: a throwaway one, holding the bundle
# where Ardour looks for VST3 plug-ins.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.vst3"
cp -r "$bundle" "$home/.vst3/"
# Ardour trusts its scan cache only when it is newer than the plug-in; a copy made in the same
# second as the scan would look unscanned.
find "$home/.vst3" -exec touch -d "1 hour ago" {} +
export HOME="$home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME

fail() { echo "ardour: $1" >&2; cat "$home/log" >&2; exit 1; }

LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f "$home/.vst3/$(basename "$bundle")" >"$home/log" 2>&1 \
    || fail "the VST3 scanner rejected the bundle"

for step in new reopen; do
    sed "s|SESSION_DIR|$home/session|" "$here/ardour/$step-session.lua" >"$home/$step.lua"
    timeout 120 "$lua" "$home/$step.lua" >"$home/$step.out" 2>&1 || { cat "$home/$step.out" >"$home/log"; fail "$step-session.lua failed"; }
    grep -v "^$" "$home/$step.out" | grep -E "^(parameters|played|saved|reopened)"
done

grep -Eq "^parameters[[:space:]]+76$" "$home/new.out" || { cp "$home/new.out" "$home/log"; fail "expected 75 parameters and the host's bypass"; }
played=$(sed -n 's/^played[[:space:]]*//p' "$home/new.out")
[ "${played:-0}" -gt 48000 ] || { cp "$home/new.out" "$home/log"; fail "the transport did not play"; }
grep -Eq "^reopened[[:space:]]+FX 1 X[[:space:]]+0\.25[[:space:]]" "$home/reopen.out" || { cp "$home/reopen.out" "$home/log"; fail "the reopened session lost FX 1 X"; }
echo "ardour: loaded, played, saved and reopened"
