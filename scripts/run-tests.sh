#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and runs the whole test suite with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

# The editor tests need a display; a virtual one serves on machines without.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    # -noreset: the server keeps its atoms between one test program and the next.
    runner=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
"${runner[@]}" ctest --test-dir build --output-on-failure --parallel "$(nproc 2>/dev/null || echo 2)" --timeout 900
