#!/usr/bin/env bash
# Installs a build (scripts/build.sh) for the current user:
#   VST3 -> ~/.vst3, LV2 -> ~/.lv2, CLAP -> ~/.clap, the standalone app and braidmix-render on the PATH
#   (/usr/local/bin as root, ~/.local/bin otherwise), the demo loop beside them, and the factory
#   presets as .vstpreset files into ~/.vst3/presets/Quorvane/Braidmix for VST3 hosts' preset
#   browsers. The plug-in gives each user its factory presets itself, on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."

artefacts=build/Braidmix_artefacts/Release
if [ "$(id -u)" -eq 0 ]; then prefix=/usr/local; else prefix="$HOME/.local"; fi

mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.clap" "$prefix/bin" "$prefix/share/braidmix"

rm -rf "$HOME/.vst3/Braidmix.vst3" "$HOME/.lv2/Braidmix.lv2"
cp -r "$artefacts/VST3/Braidmix.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Braidmix.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/CLAP/Braidmix.clap" "$HOME/.clap/Braidmix.clap"
install -m 755 "$artefacts/Standalone/Braidmix" "$prefix/bin/Braidmix"
install -m 755 build/tools/braidmix-render "$prefix/bin/braidmix-render"

install -m 644 resources/demo/demo-loop.wav "$prefix/share/braidmix/demo-loop.wav"
# Earlier installs put a copy of the library here; the tools now carry it inside themselves.
rm -rf "$prefix/share/braidmix/presets"

vst3_presets="$HOME/.vst3/presets/Quorvane/Braidmix"
mkdir -p "$vst3_presets"
install -m 644 build/host-presets/vst3/*.vstpreset "$vst3_presets/"

echo "Installed: $HOME/.vst3/Braidmix.vst3, $HOME/.lv2/Braidmix.lv2, $HOME/.clap/Braidmix.clap, $prefix/bin/Braidmix, $prefix/bin/braidmix-render, $vst3_presets"
