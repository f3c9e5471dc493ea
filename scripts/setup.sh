#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Braidmix needs, plus any
# further packages named on the command line (scripts/windows.sh adds its cross tools that way).
# Safe to run more than once; needs root (or sudo) on Debian bookworm.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source juce-tools
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libjack-jackd2-dev libcurl4-gnutls-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-roboto-unhinted
    openbox xdotool wmctrl # the standalone app on a desktop: a window manager, keys and pointer, closing
    sox  # a strict reader of the WAV and AIFF files braidmix-render writes (its tests)
    qtractor # its plug-in scanner checks Braidmix.clap against a real host's CLAP loader
    ardour   # headless (ardour7-lua): the VST3 on a track in a real host, saved and reopened
    jalv jackd2 # the LV2 bundle in a real host, on a private JACK server with the dummy driver
    lilv-utils lv2-dev sordi # lv2ls, lv2info and lv2_validate: the LV2 bundle's metadata and presets
    liblilv-dev # the host tests load the LV2 presets as LV2 hosts do
    lintian dpkg-dev fakeroot # the Debian package (scripts/package-linux.sh): its checker and dpkg-shlibdeps
    python3
    "$@"
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "setup: all packages present"
fi
