#!/usr/bin/env bash
# Cross-builds the Windows (x64) VST3, CLAP and standalone app with MinGW-w64 and smoke-tests both
# plug-ins under Wine against renders of the same session made natively on Linux.
#
#   bash scripts/windows.sh
#
# Installs what it needs from Debian (MinGW-w64, Wine, Xvfb, ...), builds libpng and libjpeg for
# Windows from Debian's sources once (kept outside the checkout, in ~/.cache/braidmix, so that
# every clone and CI run reuses them), builds the Linux side into build/ (the main build folder)
# and the Windows side into build-win/windows (ccache, incremental), and runs the smoke test in a fresh Wine prefix. braidmix-render is built for both
# systems too: scripts/test-windows-installer.sh compares their renders. The last
# line is "N passed, N failed"; the exit status is non-zero when anything failed.
# Build logs go to build-win/logs; the editor's screenshot to build-win/screenshots/editor-wine.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/wine-checks.sh
out=$root/build-win
logs=$out/logs
mkdir -p "$logs" "$out/screenshots"

start_time=$(date +%s)
say() { echo "windows [$(($(date +%s) - start_time))s]: $*"; }
fail() { echo "windows: FAILED: $*" >&2; exit 1; }

# Runs a step with its output in build-win/logs/<name>.log; shows the end of it when the step fails.
logged() {
    local name=$1; shift
    if ! "$@" >"$logs/$name.log" 2>&1; then
        tail -n 40 "$logs/$name.log" >&2
        fail "$name (full log: $logs/$name.log)"
    fi
}

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$jobs" -gt 2 ]; then jobs=2; fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# ---------------------------------------------------------------------------------------------
# Packages: the native build's (scripts/setup.sh) and the cross build's.
bash scripts/setup.sh \
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev `# compiler, zlib for Windows` \
    dpkg-dev                                      `# apt-get source` \
    wine wine64                                   `# runs the smoke host` \
    x11-apps netpbm                               `# the editor's screenshot: xwd, xwdtopnm/pnmtopng`

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

# ---------------------------------------------------------------------------------------------
# libpng and libjpeg for Windows. Debian's JUCE uses the system's copies instead of its bundled
# ones, and Debian packages neither for MinGW: their Debian sources are cross-built as static
# libraries, once for each set of library and compiler versions. BRAIDMIX_MINGW_DEPS names
# another folder for them.
deps_key=$(for p in libpng16-16 libjpeg62-turbo g++-mingw-w64-x86-64-posix; do
               apt-cache policy "$p" | sed -n 's/^ *Candidate: //p'
           done | paste -sd _ | sed 's/[^A-Za-z0-9._]/-/g')
deps=${BRAIDMIX_MINGW_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/braidmix/mingw-deps-$deps_key}
if [ ! -f "$deps/.complete" ]; then
    say "building libpng and libjpeg for Windows from Debian's sources"
    if ! apt-get source --print-uris libpng1.6 >/dev/null 2>&1; then
        # The sources come from the same archive as the binary packages.
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/braidmix-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
        logged apt-update-src "${sudo_cmd[@]}" apt-get update -q
    fi
    rm -rf "$out/deps-src" "$deps"
    mkdir -p "$out/deps-src"
    (cd "$out/deps-src" && logged apt-source apt-get source -q libpng1.6 libjpeg-turbo)

    png_src=$(find "$out/deps-src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
    (cd "$png_src" && logged libpng-configure ./configure --host=x86_64-w64-mingw32 \
        CC=x86_64-w64-mingw32-gcc-posix CFLAGS=-O2 --prefix="$deps" --disable-shared --enable-static)
    logged libpng-build make -C "$png_src" -j"$jobs" install

    jpeg_src=$(find "$out/deps-src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
    logged libjpeg-configure cmake -S "$jpeg_src" -B "$jpeg_src/build-win" -G Ninja \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=AMD64 \
        -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
    logged libjpeg-build cmake --build "$jpeg_src/build-win" --target install --parallel "$jobs"
    # JUCE's JPEG reader includes libjpeg's internal header too.
    cp "$jpeg_src/jpegint.h" "$deps/include/"
    # jconfig.h leaves out its `boolean` typedef when <windows.h> came first (it brings its own);
    # JUCE includes jpeglib.h inside a namespace of its own after <windows.h> and needs the typedef
    # there, so it is always made.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1 /* typedef always made (JUCE reads jpeglib.h in its own namespace) */|' \
        "$deps/include/jconfig.h"
    grep -q "typedef unsigned char boolean" "$deps/include/jconfig.h" || fail "jconfig.h has no boolean typedef"
    touch "$deps/.complete"
    rm -rf "$out/deps-src"
fi

# ---------------------------------------------------------------------------------------------
# Builds. The Linux one gives the reference render from the Linux VST3, through the same host. It
# is the main build folder (scripts/build.sh), so that after the test suite (in CI) only the smoke
# host is left to compile; on its own this builds just the three targets it needs there.
say "building the Linux VST3, braidmix-render and smoke host (build)"
linux=$root/build
logged linux-configure cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRAIDMIX_BUILD_SMOKE_HOST=ON
logged linux-build cmake --build "$linux" --parallel "$jobs" --target Braidmix_VST3 BraidmixWineSmoke braidmix-render \
    Braidmix_CLAP BraidmixClapSmoke

say "cross-building the Windows VST3, standalone app, braidmix-render and smoke host (build-win/windows)"
# The toolchain turns the libraries' folder into compiler flags at the first configure only.
if [ -f "$out/windows/CMakeCache.txt" ] \
    && ! grep -qxF "CMAKE_CXX_FLAGS:STRING=-isystem $deps/include" "$out/windows/CMakeCache.txt"; then
    rm -rf "$out/windows"
fi
logged windows-configure cmake -S . -B "$out/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBRAIDMIX_BUILD_TESTS=OFF -DBRAIDMIX_BUILD_BENCHMARKS=OFF -DBRAIDMIX_BUILD_SMOKE_HOST=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DBRAIDMIX_MINGW_DEPS_PREFIX="$deps"
logged windows-build cmake --build "$out/windows" --parallel "$jobs" \
    --target Braidmix_VST3 Braidmix_Standalone BraidmixWineSmoke braidmix-render Braidmix_CLAP BraidmixClapSmoke

linux_vst3=$linux/Braidmix_artefacts/Release/VST3/Braidmix.vst3
linux_host=$linux/tests/wine/BraidmixWineSmoke_artefacts/Release/braidmix_wine_smoke
win_bundle=$out/windows/Braidmix_artefacts/Release/VST3/Braidmix.vst3
win_dll=$win_bundle/Contents/x86_64-win/Braidmix.vst3
win_app=$out/windows/Braidmix_artefacts/Release/Standalone/Braidmix.exe
win_host=$out/windows/tests/wine/BraidmixWineSmoke_artefacts/Release/braidmix_wine_smoke.exe
win_render=$out/windows/tools/braidmix-render.exe
linux_clap=$linux/Braidmix_artefacts/Release/CLAP/Braidmix.clap
linux_clap_host=$linux/tests/wine/braidmix_clap_smoke
win_clap=$out/windows/Braidmix_artefacts/Release/CLAP/Braidmix.clap
win_clap_host=$out/windows/tests/wine/braidmix_clap_smoke.exe
for f in "$linux_vst3" "$linux_host" "$win_dll" "$win_app" "$win_host" "$win_render" "$linux_clap" "$linux_clap_host" \
    "$win_clap" "$win_clap_host"; do
    [ -e "$f" ] || fail "missing build output $f"
done

# ---------------------------------------------------------------------------------------------
# The reference render, natively, with a home of its own so no user preset or default is read.
state=tests/wine/smoke-state.xml
reference=$out/reference-linux.f32
linux_home=$(mktemp -d)
trap 'rm -rf "$linux_home"' EXIT
say "rendering the reference on Linux"
logged linux-render env HOME="$linux_home" XDG_CONFIG_HOME="$linux_home/.config" \
    "$linux_host" render "$linux_vst3" "$state" "$reference"
say "the same checks on Linux against its own render"
logged linux-check env HOME="$linux_home" XDG_CONFIG_HOME="$linux_home/.config" \
    "$linux_host" check "$linux_vst3" "$state" "$reference"
tail -n 1 "$logs/linux-check.log" | sed 's/^/  Linux: /'
clap_reference=$out/reference-linux-clap.f32
logged linux-clap-render env HOME="$linux_home" XDG_CONFIG_HOME="$linux_home/.config" \
    "$linux_clap_host" render "$linux_clap" "$clap_reference"

# ---------------------------------------------------------------------------------------------
# What the Windows DLL needs: every import must be a DLL that a fresh Windows (here: a fresh Wine
# prefix) already has in its system folder; no MinGW runtime, zlib, libpng or libjpeg DLL.
say "creating a fresh Wine prefix"
logged wineboot fresh_wine_prefix "$out/wine-prefix"
system32=$WINEPREFIX/drive_c/windows/system32


check_imports() {
    local file=$1 name size imports dll foreign=()
    name=$(basename "$file")
    size=$(stat -c %s "$file")
    imports=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p' | sort -fu)
    echo "  $name: $size bytes ($((size / 1024)) KiB); imports: $(echo $imports)"
    for dll in $imports; do
        [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] || foreign+=("$dll")
    done
    if [ ${#foreign[@]} -eq 0 ]; then
        ok "$name needs only DLLs that come with Windows"
    else
        not_ok "$name needs DLLs that Windows does not have: ${foreign[*]}"
    fi
}
say "the Windows binaries"
check_imports "$win_dll"
check_imports "$win_app"
check_imports "$win_render"
check_imports "$win_clap"

# ---------------------------------------------------------------------------------------------
say "smoke test under Wine ($(wine --version))"
set +e
wine "$win_host" check "$(winepath -w "$win_dll")" "$(winepath -w "$root/$state")" "$(winepath -w "$reference")" \
    2>"$logs/wine-check.stderr" | tr -d '\r' | tee "$logs/wine-check.log" | sed 's/^/  /'
host_status=${PIPESTATUS[0]}
set -e
if [[ $(tail -n 1 "$logs/wine-check.log") =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[2]))
    if [ "$host_status" -ne 0 ] && [ "${BASH_REMATCH[2]}" -eq 0 ]; then
        not_ok "the smoke host exited with status $host_status"
    fi
else
    not_ok "the smoke host stopped early, status $host_status (stderr: $logs/wine-check.stderr)"
fi

# The CLAP plug-in, through the tests' own CLAP host built for Windows.
say "the CLAP plug-in under Wine"
set +e
wine "$win_clap_host" check "$(winepath -w "$win_clap")" "$(winepath -w "$clap_reference")" \
    2>"$logs/wine-clap.stderr" | tr -d '\r' | tee "$logs/wine-clap.log" | sed 's/^/  /'
host_status=${PIPESTATUS[0]}
set -e
if [[ $(tail -n 1 "$logs/wine-clap.log") =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
    passed=$((passed + BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[2]))
    if [ "$host_status" -ne 0 ] && [ "${BASH_REMATCH[2]}" -eq 0 ]; then
        not_ok "the CLAP smoke host exited with status $host_status"
    fi
else
    not_ok "the CLAP smoke host stopped early, status $host_status (stderr: $logs/wine-clap.stderr)"
fi

# ---------------------------------------------------------------------------------------------
# The editor, drawn under Wine on a virtual display by the smoke host; xwd takes its window.
say "the editor under Wine (Xvfb)"
shot=$out/screenshots/editor-wine.png
xwd_file=$out/screenshots/editor-wine.xwd
ppm_file=$out/screenshots/editor-wine.ppm
rm -f "$shot" "$logs/wine-editor.log"
# Wine's desktop process must start on the virtual display: the one left from the check (which
# ran without a display) is waited out first.
wineserver -w
editor_shot() {
    local dll_path state_path host i
    dll_path=$(winepath -w "$win_dll")
    state_path=$(winepath -w "$root/$state")
    wine "$win_host" editor "$dll_path" "$state_path" 30 >"$logs/wine-editor.log" 2>&1 &
    host=$!
    for i in $(seq 1 120); do
        grep -q "editor shown" "$logs/wine-editor.log" 2>/dev/null && break
        kill -0 "$host" 2>/dev/null || break
        sleep 0.5
    done
    sleep 1 # a few more of its redraws
    xwd -silent -name "Braidmix editor" >"$xwd_file" || true
    kill "$host" 2>/dev/null || true
    wait "$host" 2>/dev/null || true
}
# xvfb-run is a POSIX shell script, which drops exported bash functions: the function goes as text.
export win_host win_dll logs root state xwd_file
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f editor_shot); editor_shot" \
    2>"$logs/xvfb.log" || true
tr -d '\r' <"$logs/wine-editor.log" | grep "editor shown" | sed 's/^/  /' || true
if [ -s "$xwd_file" ] && xwdtopnm "$xwd_file" >"$ppm_file" 2>/dev/null && pnmtopng "$ppm_file" >"$shot" 2>/dev/null; then
    # The slots show the session: SATURATE, DRILLA, PHASED (the host's edit) and the delays each
    # fill a slot's name bar with their picker column's colour, far beyond the picker's outlines.
    # A window that never painted, or shows the views before the editor filled them in, fails.
    size=$(pamfile "$ppm_file" | sed -n 's/.*, \([0-9]* by [0-9]*\).*/\1/p')
    faint=()
    for colour in "216 80 77 SATURATE" "221 66 194 DRILLA" "198 118 36 PHASED" "204 181 31 PING-PONG/BOT DELAY/VERB"; do
        read -r r g b name <<<"$colour"
        pixels=$(ppmhist -noheader "$ppm_file" | awk -v r="$r" -v g="$g" -v b="$b" '$1 == r && $2 == g && $3 == b { print $5 }')
        [ "${pixels:-0}" -ge 5000 ] || faint+=("$name (${pixels:-0} pixels)")
    done
    if [ ${#faint[@]} -eq 0 ]; then
        ok "the editor shows the session under Wine: $size, ${shot#"$root"/}"
    else
        not_ok "the editor's slots do not show ${faint[*]}: ${shot#"$root"/}"
    fi
else
    not_ok "no screenshot of the editor (log: $logs/wine-editor.log)"
fi
rm -f "$xwd_file" "$ppm_file"
wineserver -k 2>/dev/null || true

say "done"
report_checks
