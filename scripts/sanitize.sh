#!/usr/bin/env bash
# Builds the tests with sanitizers, each mode in its own build folder, and runs them with CTest.
#
#   scripts/sanitize.sh          AddressSanitizer + UndefinedBehaviorSanitizer, whole suite (./build-asan)
#   scripts/sanitize.sh thread   ThreadSanitizer, the thread-safety tests (./build-tsan)
#
# Any report fails the run: undefined behaviour aborts at once, leaks and races fail at exit.
# Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-address}"
[ $# -gt 0 ] && shift
jobs=$(nproc 2>/dev/null || echo 2)

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

case "$mode" in
    address)
        dir=build-asan
        flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
        targets=(all)
        # Qtractor's scanner, Ardour and jalv are not built with the sanitizer runtime, so they
        # cannot load an instrumented plug-in; the normal suite runs them.
        select=(--exclude-regex '^(ClapQtractorScan|ArdourSession\.|JalvSession\.)')
        ;;
    thread)
        dir=build-tsan
        flags="-fsanitize=thread"
        # Only the core suite is built: a race needs two threads, which only its thread-safety
        # tests start; everything else would cost the build time and find nothing more.
        targets=(braidmix_core_tests)
        select=(--tests-regex '^ThreadSafety\.')
        ;;
    *)
        echo "usage: $0 [address|thread] [cmake options...]" >&2
        exit 2
        ;;
esac

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAIDMIX_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
    "$@"
cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

# The editor tests need a display; a virtual one serves on machines without.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    # -noreset: the server keeps its atoms between one test program and the next.
    runner=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
"${runner[@]}" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 1800 "${select[@]}"
