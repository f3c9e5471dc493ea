#!/usr/bin/env bash
# Builds in Release and runs every benchmark: each effect's cost (steady and moving controls, and
# its floor), the heavy chain's real-time factor at three block sizes, and an instance's memory
# and construction time. Writes out/bench/report.md (the table) and out/bench/report.json.
#
#   scripts/bench.sh              # one repetition of everything (about a minute)
#   scripts/bench.sh --thorough   # medians of three longer repetitions (about 4 minutes)
#
# On shared virtual machines a few minutes of full load can get the CPU throttled, which slows
# whatever runs late in a long run: compare figures from runs of the same kind.
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=1
min_time=0.1
if [ "${1:-}" = "--thorough" ]; then
    repetitions=3
    min_time=0.3
fi

bash scripts/setup.sh
bash scripts/build.sh >/dev/null

out=out/bench
mkdir -p "$out"
# The processor reads its preset and preference folders at construction: keep the user's own
# folders out of it.
bench_home=$(mktemp -d)
trap 'rm -rf "$bench_home"' EXIT

echo "bench: effects (${repetitions}x)"
build/bench/braidmix_dsp_bench --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/effects.json" --benchmark_out_format=json >"$out/effects.log" 2>&1

echo "bench: processor (${repetitions}x)"
HOME="$bench_home" build/bench/braidmix_processor_bench --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/processor.json" --benchmark_out_format=json >"$out/processor.log" 2>&1

python3 tools/bench_report.py "$out/effects.json" "$out/processor.json" "$out"
