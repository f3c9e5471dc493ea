#!/usr/bin/env bash
# The Debian package on this machine, as a user meets it:
#
#   bash tests/package/package-test.sh out/braidmix_<version>_amd64.deb
#
# installs it with dpkg -i; checks that real hosts' scanners find the plug-ins in the system
# folders (Ardour's VST3 scanner, lv2ls/lv2info and jalv for the LV2, qtractor's scanner for the
# CLAP) and that the .vstpreset files are in the system VST3 preset folder; that a user with no
# preset folder gets the factory library on the first instance, and that a second user account
# (made for the test) lists the factory presets with braidmix-render --list-presets; then removes
# it with dpkg -r and checks that every file it installed is gone and the users' presets stay.
# Needs root: exits 77 (a skip) otherwise, and when braidmix is already installed. The last line
# is "N passed, N failed".
set -uo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
uri="https://quorvane.example/plugins/braidmix"

if [ "$(id -u)" -ne 0 ]; then echo "package test: needs root (dpkg -i): skipping"; exit 77; fi
if dpkg-query -W -f='${Status}' braidmix 2>/dev/null | grep -q "install ok installed"; then
    echo "package test: braidmix is already installed on this machine: skipping"; exit 77
fi

passed=0 failed=0
check() { # check <description> <command...>
    local what=$1; shift
    if "$@" >"$work/check.log" 2>&1; then
        passed=$((passed + 1)); echo "  ok    $what"
    else
        failed=$((failed + 1)); echo "  FAIL  $what"; sed 's/^/        /' "$work/check.log" | tail -n 20
    fi
}

work=$(mktemp -d)
chmod 755 "$work"
user=braidmix-pkgtest-$$
cleanup() {
    # Purged, not only removed: dpkg keeps a removed package's record while it has a postrm.
    dpkg-query -W braidmix >/dev/null 2>&1 && dpkg -P braidmix >/dev/null 2>&1
    id "$user" >/dev/null 2>&1 && userdel -r "$user" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

echo "package test: $(basename "$deb")"
check "dpkg -i installs it" dpkg -i "$deb"
dpkg -L braidmix | sort >"$work/files"
check "the VST3 is in /usr/lib/vst3" test -f /usr/lib/vst3/Braidmix.vst3/Contents/x86_64-linux/Braidmix.so
check "the LV2 is in /usr/lib/lv2" test -f /usr/lib/lv2/Braidmix.lv2/manifest.ttl
check "the CLAP is in /usr/lib/clap" test -f /usr/lib/clap/Braidmix.clap
check "the app and braidmix-render are in /usr/bin" test -x /usr/bin/Braidmix -a -x /usr/bin/braidmix-render
check "the man page and the copyright are in /usr/share" \
    test -f /usr/share/man/man1/braidmix-render.1.gz -a -f /usr/share/doc/braidmix/copyright
# The package's version, from its own control data: the man page must name the same one.
man_version() { zcat /usr/share/man/man1/braidmix-render.1.gz | sed -n 1p | grep -F "\"Braidmix $(dpkg-deb -f "$deb" Version)\""; }
check "the man page names the package's version" man_version
vstpresets() { [ "$(ls /usr/share/vst3/presets/Quorvane/Braidmix/*.vstpreset | wc -l)" -eq "$(ls "$here"/../../presets/*.brxp "$here"/../../presets/MIDI/*.brxp | wc -l)" ]; }
check "a .vstpreset per factory preset is in /usr/share/vst3/presets/Quorvane/Braidmix" vstpresets

# Hosts, each with a home of its own that holds no plug-in: what they find is the system's.
ardour_scan() {
    local scanner=/usr/lib/ardour7/ardour-vst3-scanner
    [ -x "$scanner" ] || { echo "no Ardour scanner"; return 1; }
    HOME="$work/ardour" LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f /usr/lib/vst3/Braidmix.vst3
}
mkdir -p "$work/ardour"
check "Ardour's VST3 scanner accepts /usr/lib/vst3/Braidmix.vst3" ardour_scan
# grep reads to the end (no -q): with pipefail, a lister cut off by an early exit would fail.
lv2_found() { env -u LV2_PATH HOME="$work/lv2" lv2ls | grep -x "$uri" >/dev/null; }
check "lv2ls finds the LV2 in the system folders" lv2_found
lv2_presets() { env -u LV2_PATH HOME="$work/lv2" lv2info "$uri" | grep "Wide Ping Pong" >/dev/null; }
check "lv2info lists its factory presets" lv2_presets
check "jalv runs the system LV2" sh "$here/../host/jalv-session.sh" /usr/lib/lv2
check "qtractor's scanner loads /usr/lib/clap/Braidmix.clap" sh "$here/../clap/qtractor-scan.sh" /usr/lib/clap/Braidmix.clap

# A user who never ran the plug-in: the first instance brings the library.
home=$work/first-user
mkdir -p "$home"
env -u XDG_CONFIG_HOME HOME="$home" /usr/bin/braidmix-render -q -o /dev/null --tail 0 >"$work/render.log" 2>&1
folder=$home/.config/Quorvane/Presets/Braidmix
first_run() {
    test -f "$folder/Dubbed1.brxp" && test -f "$folder/MIDI/01 Clean.brxp" &&
        [ "$(ls "$folder"/*.brxp "$folder"/MIDI/*.brxp | wc -l)" -eq "$(ls "$here"/../../presets/*.brxp "$here"/../../presets/MIDI/*.brxp | wc -l)" ]
}
check "a user with no preset folder gets the factory library on the first instance" first_run
echo "mine" >"$folder/My Own.brxp"

# A second account on the machine: its own library from the same installed program.
second_user() {
    useradd -m -d "$work/$user" "$user" || return 1
    su -s /bin/sh "$user" -c "/usr/bin/braidmix-render --list-presets" >"$work/second.log" 2>&1 || { cat "$work/second.log"; return 1; }
    cat "$work/second.log"
    grep -q "^  Dubbed1$" "$work/second.log" && grep -q "^  01 Clean$" "$work/second.log" &&
        test -f "$work/$user/.config/Quorvane/Presets/Braidmix/Wide Ping Pong.brxp"
}
if command -v useradd >/dev/null; then
    check "a second user account lists the factory presets with braidmix-render --list-presets" second_user
fi

check "dpkg -r removes it" dpkg -r braidmix
all_gone() {
    local left=0 f
    while read -r f; do
        if [ -f "$f" ] || [ -L "$f" ]; then echo "left: $f"; left=1; fi
    done <"$work/files"
    for d in /usr/lib/vst3/Braidmix.vst3 /usr/lib/lv2/Braidmix.lv2 /usr/share/vst3/presets/Quorvane /usr/share/braidmix /usr/share/doc/braidmix; do
        if [ -e "$d" ]; then echo "left: $d"; left=1; fi
    done
    return $left
}
check "every file it installed is gone ($(wc -l <"$work/files") paths)" all_gone
users_keep() { test -f "$folder/My Own.brxp" && test -f "$folder/Dubbed1.brxp"; }
check "the users' presets stay" users_keep

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
