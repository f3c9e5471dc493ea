#!/usr/bin/env bash
# The main job on a fresh Debian machine: set up, build, install, and render the demo loop
# through the "Dubbed1" preset into out/braidmix-demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
bash scripts/install.sh

if [ "$(id -u)" -eq 0 ]; then bin=/usr/local/bin; else bin="$HOME/.local/bin"; fi
mkdir -p out
"$bin/braidmix-render" --preset Dubbed1 --tail 2 --output out/braidmix-demo.wav
echo
echo "The demo loop through \"Dubbed1\" is in $(realpath out/braidmix-demo.wav)"
