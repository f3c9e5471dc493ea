#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs one of them for a set time:
#
#   scripts/fuzz.sh <target> <seconds>      target: host_state, preset_file, midi_map, step_rows
#   scripts/fuzz.sh seeds                   rewrites tests/fuzz/corpus from the product's writers
#
# The committed seeds (tests/fuzz/corpus/<target>) are only read; inputs the fuzzer finds go to
# <build>/corpus/<target>, a crashing input to <build>/artifacts/<target>/. Re-run a crash with
#   <build>/tests/fuzz/braidmix_fuzz_<target> <crash file>
# The build lives in ./build-fuzz unless BRAIDMIX_FUZZ_BUILD names another folder; BRAIDMIX_FUZZ_JOBS
# sets the compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(host_state preset_file midi_map step_rows)
usage() { echo "usage: scripts/fuzz.sh <${targets[*]// /|}> <seconds> | seeds" >&2; exit 2; }

[ $# -ge 1 ] || usage
target=$1
if [ "$target" != seeds ]; then
    [ $# -eq 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage
    [[ " ${targets[*]} " == *" $target "* ]] || usage
fi

# Clang and its libFuzzer runtime are not part of the normal build (scripts/setup.sh): this is the
# only place that needs them.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    echo "fuzz: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash scripts/setup.sh >/dev/null

build=${BRAIDMIX_FUZZ_BUILD:-build-fuzz}
jobs=${BRAIDMIX_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Configured once; later builds re-run CMake by themselves when a CMakeLists changes.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DBRAIDMIX_FUZZ=ON -DBRAIDMIX_BUILD_TESTS=OFF -DBRAIDMIX_BUILD_BENCHMARKS=OFF >/dev/null
fi

# Any undefined behaviour stops the run, except the known cases inside JUCE listed in ubsan.supp.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/fuzz/ubsan.supp"
export ASAN_OPTIONS=detect_leaks=1

if [ "$target" = seeds ]; then
    cmake --build "$build" --target braidmix_fuzz_seeds --parallel "$jobs"
    "$build/tests/fuzz/braidmix_fuzz_seeds" tests/fuzz/corpus
    exit 0
fi

cmake --build "$build" --target "braidmix_fuzz_$target" --parallel "$jobs"

work="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$work" "$artifacts"

# Words of the documents, so that mutations reach past the XML and JSON parsers sooner.
case "$target" in
    step_rows) dict=("-dict=tests/fuzz/json.dict") ;;
    *) dict=("-dict=tests/fuzz/state.dict") ;;
esac

"$build/tests/fuzz/braidmix_fuzz_$target" "${dict[@]}" \
    -max_total_time="$2" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "tests/fuzz/corpus/$target"
