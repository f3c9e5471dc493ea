#!/usr/bin/env bash
# Makes the Windows installer from the cross-built Release files:
#
#   bash scripts/package-windows.sh
#
# Builds first with scripts/windows.sh when build-win/ holds no Windows build yet (or when
# --build is given), stages the VST3 bundle, Braidmix.clap, the app, braidmix-render.exe, the demo loop and the
# factory presets as .vstpreset files (the binaries stripped of their symbol tables), and runs Debian's makensis on packaging/windows/Braidmix.nsi. Prints the
# installer's path and size; it is out/Braidmix-<version>-Windows-x64-Setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

say() { echo "package-windows: $*"; }
fail() { echo "package-windows: FAILED: $*" >&2; exit 1; }

bash scripts/setup.sh nsis

version=$(bash scripts/project-version.sh)

release=build-win/windows/Braidmix_artefacts/Release
bundle=$release/VST3/Braidmix.vst3
app=$release/Standalone/Braidmix.exe
clap=$release/CLAP/Braidmix.clap
render=build-win/windows/tools/braidmix-render.exe
if [ "${1:-}" = "--build" ] || [ ! -d "$bundle" ] || [ ! -f "$app" ] || [ ! -f "$render" ] || [ ! -f "$clap" ]; then
    say "building for Windows first (scripts/windows.sh)"
    bash scripts/windows.sh
fi
# The .vstpreset files hold the plug-in's state, the same on every platform: the Linux build
# (build/, which scripts/windows.sh configures) writes them.
vstpresets=build/host-presets/vst3
if [ ! -d "$vstpresets" ]; then
    say "writing the .vstpreset files (build/)"
    cmake --build build --target braidmix_host_presets
fi
for f in "$bundle/Contents/x86_64-win/Braidmix.vst3" "$clap" "$app" "$render"; do
    [ -f "$f" ] || fail "missing build output $f"
done

stage=build-win/installer-stage
rm -rf "$stage"
mkdir -p "$stage/vst3" "$stage/clap" "$stage/app" "$stage/vstpresets" out
cp -r "$bundle/." "$stage/vst3/"
cp "$clap" "$stage/clap/"
cp "$app" "$render" resources/demo/demo-loop.wav "$stage/app/"
cp "$vstpresets"/*.vstpreset "$stage/vstpresets/"
# The uninstaller removes these files by name, and no other file a host saved beside them.
for f in "$stage"/vstpresets/*.vstpreset; do
    printf 'Delete "${VST3_PRESET_FOLDER}\\%s"\n' "$(basename "$f")"
done >"$stage/vstpresets-uninstall.nsh"
# The symbol tables are for debugging, not for users: stripped, the binaries are about 45 % smaller.
for f in "$stage/vst3/Contents/x86_64-win/Braidmix.vst3" "$stage/clap/Braidmix.clap" "$stage/app/Braidmix.exe" "$stage/app/braidmix-render.exe"; do
    x86_64-w64-mingw32-strip --strip-unneeded "$f"
done

installer=$root/out/Braidmix-$version-Windows-x64-Setup.exe
rm -f "$installer"
say "makensis ($(makensis -VERSION))"
makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" -DOUTFILE="$installer" \
    packaging/windows/Braidmix.nsi
[ -f "$installer" ] || fail "makensis wrote no installer"

size=$(stat -c %s "$installer")
say "${installer#"$root"/}: $size bytes ($((size / 1024)) KiB)"
