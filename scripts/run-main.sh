#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the plug-ins and says where the bundles are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

artefacts=build/Braidmix_artefacts/Release
echo
echo "Built:"
echo "  VST3:       $(realpath "$artefacts/VST3/Braidmix.vst3")"
echo "  LV2:        $(realpath "$artefacts/LV2/Braidmix.lv2")"
echo "  Standalone: $(realpath "$artefacts/Standalone/Braidmix")"
