#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tests, benchmarks) in Release into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

# ccache keys on relative paths inside the checkout, so a fresh clone in another folder still
# reuses earlier compilations.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build build --parallel "$jobs"
