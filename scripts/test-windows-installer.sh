#!/usr/bin/env bash
# Tests the Windows installer in a fresh Wine prefix, as a user would meet it:
#
#   bash scripts/test-windows-installer.sh
#
# Needs the output of scripts/windows.sh (smoke host, Linux reference render, Linux
# braidmix-render) and of scripts/package-windows.sh (the installer). Installs silently, checks
# every file and the uninstall entry, loads the installed VST3 and CLAP with the smoke hosts, renders with
# the installed braidmix-render.exe (whose first run gives the user the factory presets) and compares
# with the Linux render bit for bit, installs again over an edited and a deleted preset, and uninstalls. The last line is "N passed, N failed"; the exit status is
# non-zero when anything failed. Logs go to build-win/logs/installer-*.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/wine-checks.sh
out=$root/build-win
logs=$out/logs
mkdir -p "$logs"

start_time=$(date +%s)
say() { echo "installer-test [$(($(date +%s) - start_time))s]: $*"; }
fail() { echo "installer-test: FAILED: $*" >&2; exit 1; }

version=$(bash scripts/project-version.sh)
installer=$root/out/Braidmix-$version-Windows-x64-Setup.exe
win_host=$out/windows/tests/wine/BraidmixWineSmoke_artefacts/Release/braidmix_wine_smoke.exe
reference=$out/reference-linux.f32
win_clap_host=$out/windows/tests/wine/braidmix_clap_smoke.exe
clap_reference=$out/reference-linux-clap.f32
linux_render=$root/build/tools/braidmix-render
stage=$out/installer-stage # what scripts/package-windows.sh packed
state=$root/tests/wine/smoke-state.xml
for f in "$installer" "$win_host" "$reference" "$win_clap_host" "$clap_reference" "$linux_render" \
    "$stage/app/Braidmix.exe"; do
    [ -f "$f" ] || fail "missing $f (run scripts/windows.sh and scripts/package-windows.sh first)"
done

check() { # check <description> <command...>
    local what=$1; shift
    if "$@"; then ok "$what"; else not_ok "$what"; fi
}

say "creating a fresh Wine prefix"
fresh_wine_prefix "$out/installer-prefix" >"$logs/installer-wineboot.log" 2>&1 \
    || fail "wineboot (log: $logs/installer-wineboot.log)"

# Runs a Windows program to its end, every process it started included (the uninstaller copies
# itself to the temporary folder and runs from there).
run_wine() {
    local log=$1 status; shift
    set +e
    wine "$@" >"$log" 2>&1
    status=$?
    wineserver -w
    set -e
    return $status
}

# Windows folders as Unix paths, asked of Wine itself rather than guessed. A fresh prefix's first
# calls now and then fail while its server settles, so each question is asked up to three times.
wine_folder() { # wine_folder <variable>
    local attempt path
    for attempt in 1 2 3; do
        path=$(winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null | tr -d '\r') || path=
        if [ -n "$path" ] && [[ "$path" != *%* ]]; then
            echo "$path"
            return 0
        fi
        wineserver -w || true
    done
    return 1
}
program_files=$(wine_folder ProgramFiles) || fail "Wine gave no %ProgramFiles% folder"
common_files=$(wine_folder CommonProgramFiles) || fail "Wine gave no %CommonProgramFiles% folder"
appdata=$(wine_folder APPDATA) || fail "Wine gave no %APPDATA% folder"
program_data=$(wine_folder ProgramData) || fail "Wine gave no %ProgramData% folder"
programs_menu=$program_data/Microsoft/Windows/Start\ Menu/Programs
[ -d "$program_files" ] && [ -d "$appdata" ] || fail "Wine gave no Program Files or APPDATA folder"

app_dir=$program_files/Quorvane/Braidmix
bundle=$common_files/VST3/Braidmix.vst3
dll=$bundle/Contents/x86_64-win/Braidmix.vst3
clap=$common_files/CLAP/Braidmix.clap
presets=$appdata/Quorvane/Presets/Braidmix
vst3_presets=$program_data/VST3\ Presets/Quorvane/Braidmix
uninstall_key='Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Braidmix'

# The uninstall entry as Wine stored it in the 64-bit machine hive ("" when there is none).
registry_entry() {
    wineserver -w # the hive is written when the server has nothing left to do
    awk -v key="[$uninstall_key]" 'index($0, key) == 1 { inside = 1; next }
                                   /^\[/ { inside = 0 }
                                   inside' "$WINEPREFIX/system.reg"
}
registry_value() { registry_entry | sed -n "s/^\"$1\"=//p" | tr -d '\r'; }

same_presets_except() { # every factory preset but those named is in the user's folder, byte for byte
    local f
    for f in "$root"/presets/*.brxp "$root"/presets/MIDI/*.brxp; do
        [[ " $* " == *" ${f#"$root"/presets/} "* ]] && continue
        cmp -s "$f" "$presets/${f#"$root"/presets/}" || { echo "    differs or missing: ${f#"$root"/}"; return 1; }
    done
}
same_presets() { same_presets_except ""; }

# ---------------------------------------------------------------------------------------------
say "1. silent install ($(basename "$installer"), $(($(stat -c %s "$installer") / 1024)) KiB)"
check "the installer ran silently and succeeded" run_wine "$logs/installer-install.log" "$installer" /S

say "2. files and registration"
check "the VST3 bundle is in %CommonProgramFiles%\\VST3" test -f "$dll"
check "the bundle holds exactly the packed bundle's files" diff -r "$stage/vst3" "$bundle"
check "Braidmix.clap is in %CommonProgramFiles%\\CLAP" cmp -s "$stage/clap/Braidmix.clap" "$clap"
check "Braidmix.exe is in %ProgramFiles%\\Quorvane\\Braidmix" cmp -s "$stage/app/Braidmix.exe" "$app_dir/Braidmix.exe"
render_installed() {
    cmp -s "$stage/app/braidmix-render.exe" "$app_dir/braidmix-render.exe" &&
        cmp -s "$root/resources/demo/demo-loop.wav" "$app_dir/demo-loop.wav"
}
check "braidmix-render.exe and its demo loop are beside it" render_installed
check "the uninstaller is beside them" test -f "$app_dir/Uninstall.exe"
check "the app has a Start menu shortcut" test -f "$programs_menu/Braidmix.lnk"
check "the installer puts no preset into the user's folder" test ! -e "$presets"
check "all $(ls "$stage"/vstpresets | wc -l) .vstpreset files are in %ProgramData%\\VST3 Presets\\Quorvane\\Braidmix" \
    diff -r "$stage/vstpresets" "$vst3_presets"
registry_entry >"$logs/installer-registry.txt"
expect_value() { [ "$(registry_value "$1")" = "$2" ] || { echo "    $1 is $(registry_value "$1"), not $2"; return 1; }; }
entry_names_product() {
    expect_value DisplayName '"Braidmix"' && expect_value Publisher '"Quorvane"' &&
        expect_value DisplayVersion "\"$version\""
}
check "the uninstall entry names Braidmix by Quorvane, version $version" entry_names_product
size_kib=$(registry_value EstimatedSize | sed -n 's/^dword:\([0-9a-f]*\)$/\1/p')
size_kib=$((16#${size_kib:-0}))
entry_has_size_and_silent_uninstall() {
    [ "$size_kib" -gt 1000 ] && [[ $(registry_value QuietUninstallString) == *'Uninstall.exe\" /S"' ]]
}
check "the uninstall entry gives the size (${size_kib} KiB) and a silent uninstall command" \
    entry_has_size_and_silent_uninstall

say "3. the installed VST3 in the smoke host"
set +e
wine "$win_host" check "$(winepath -w "$dll")" "$(winepath -w "$state")" "$(winepath -w "$reference")" \
    2>"$logs/installer-smoke.stderr" | tr -d '\r' >"$logs/installer-smoke.log"
host_status=${PIPESTATUS[0]}
set -e
wineserver -w
summary=$(tail -n 1 "$logs/installer-smoke.log")
smoke_passed() { [ "$host_status" -eq 0 ] && [[ $summary =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; }
check "the smoke host loads the installed bundle and passes: $summary" smoke_passed

say "3b. the installed CLAP in its smoke host"
set +e
wine "$win_clap_host" check "$(winepath -w "$clap")" "$(winepath -w "$clap_reference")" \
    2>"$logs/installer-clap-smoke.stderr" | tr -d '\r' >"$logs/installer-clap-smoke.log"
clap_status=${PIPESTATUS[0]}
set -e
wineserver -w
clap_summary=$(tail -n 1 "$logs/installer-clap-smoke.log")
clap_smoke_passed() { [ "$clap_status" -eq 0 ] && [[ $clap_summary =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; }
check "the CLAP smoke host loads the installed Braidmix.clap and passes: $clap_summary" clap_smoke_passed

say "4. the installed braidmix-render.exe against the Linux render"
# Both renders run for a user who never ran the plug-in: each gives its user the factory library
# first, and finds the preset there.
linux_home=$(mktemp -d)
trap 'rm -rf "$linux_home"' EXIT
renders=$out/installer-renders
rm -rf "$renders"
mkdir -p "$renders"
render_pair() { # render_pair <name> <braidmix-render arguments...>
    local name=$1; shift
    env HOME="$linux_home" XDG_CONFIG_HOME="$linux_home/.config" \
        "$linux_render" "$root/resources/demo/demo-loop.wav" "$@" --float -q -o "$renders/$name-linux.wav" \
        >"$logs/installer-render-$name-linux.log" 2>&1 || { echo "    the Linux render failed"; return 1; }
    # No input: the installed tool renders the demo loop installed beside it.
    run_wine "$logs/installer-render-$name-windows.log" "$app_dir/braidmix-render.exe" "$@" --float -q \
        -o "$(winepath -w "$renders")\\$name-windows.wav" || { echo "    the Windows render failed"; return 1; }
    cmp "$renders/$name-linux.wav" "$renders/$name-windows.wav"
}
check "\"Wide Ping Pong\" (tempo delays) renders bit for bit as on Linux" render_pair ping-pong --preset "Wide Ping Pong" --tail 2
check "\"Stutter Grid\" at 96 BPM (sequencers) renders bit for bit as on Linux" render_pair stutter --preset "Stutter Grid" --tempo 96
check "the first run gave the user all $(ls "$root"/presets/*.brxp "$root"/presets/MIDI/*.brxp | wc -l) factory presets" same_presets

say "5. installing again over the user's changes"
edited=$presets/Dubbed1.brxp
printf '<?xml version="1.0" encoding="UTF-8"?>\n<!-- the user edited this -->\n' >>"$edited"
cp "$edited" "$renders/edited-preset"
rm "$presets/Telephone.brxp"
mkdir -p "$appdata/Quorvane"
echo "user's own" >"$presets/My Sound.brxp"
echo "user's default" >"$presets/User_Default.brxp"
cp "$appdata/Quorvane/Braidmix.prefs" "$renders/preferences"
check "the second silent install succeeded" run_wine "$logs/installer-install-again.log" "$installer" /S
check "the next instance runs" run_wine "$logs/installer-list-presets.log" "$app_dir/braidmix-render.exe" --list-presets
check "the edited preset is kept as the user left it" cmp -s "$renders/edited-preset" "$edited"
check "a deleted factory preset stays deleted" test ! -e "$presets/Telephone.brxp"
program_whole() { test -f "$dll" && test -f "$clap" && test -f "$app_dir/Uninstall.exe"; }
check "the installed program is still whole" program_whole

say "6. silent uninstall"
check "the uninstaller ran silently and succeeded" run_wine "$logs/installer-uninstall.log" "$app_dir/Uninstall.exe" /S
check "the program folder is gone" test ! -e "$app_dir"
check "the empty Quorvane program folder is gone" test ! -e "$program_files/Quorvane"
check "the VST3 bundle is gone" test ! -e "$bundle"
check "Braidmix.clap is gone" test ! -e "$clap"
check "the .vstpreset files and their folder are gone" test ! -e "$vst3_presets"
check "the Start menu shortcut is gone" test ! -e "$programs_menu/Braidmix.lnk"
entry_gone() { [ -z "$(registry_entry)" ]; }
check "the uninstall entry is gone" entry_gone
user_files_remain() {
    cmp -s "$renders/edited-preset" "$edited" && test -f "$presets/My Sound.brxp" &&
        test -f "$presets/User_Default.brxp" && same_presets_except Dubbed1.brxp Telephone.brxp &&
        cmp -s "$renders/preferences" "$appdata/Quorvane/Braidmix.prefs"
}
check "the user's presets, user default and preferences remain" user_files_remain

wineserver -k 2>/dev/null || true
say "done"
report_checks
