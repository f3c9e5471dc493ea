#!/usr/bin/env python3
"""Turns the two benchmark programs' JSON output into one table and one JSON summary.

usage: bench_report.py effects.json processor.json out_dir

Per effect: ns per stereo sample at 48 kHz, block 128, with steady and moving controls, the floor
(only the library calls that depend on the signal or on per-sample phases) and the ratio of the
steady cost to the floor; each shaper's High quality form beside its Standard one, in ns per block of
128. For the processor: the heavy chain's real-time factor, steady and sequenced, in Standard and
High quality, at each block size; an instance's resident memory and construction time; the memory of
six slots of full delay lines.
"""

import json
import re
import sys
from pathlib import Path

# Targets this machine must meet; shown beside the figures.
CHAIN_TARGET = {0: 50.0, 1: 25.0}
FLOOR_RATIO_TARGET = 1.5
HIGH_RATIO_TARGET = 4.0  # a shaper's High form against its Standard one
HIGH_CHAIN_TARGET = 30.0  # the heavy chain in High quality, steady, block 128
INSTANCE_MIB_TARGET = 64.0
DELAYS_MIB_TARGET = 200.0
CONSTRUCT_MS_TARGET = 150.0

DISPLAY = {"PING_PONG": "PING-PONG"}
DELAY_TYPES = {13: "BOT DELAY", 2: "PING-PONG", 6: "DRILLA"}


def runs(path):
    """Median of each benchmark when repeated, else its single run: {name: record}."""
    data = json.loads(Path(path).read_text())
    chosen = {}
    for b in data["benchmarks"]:
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                chosen[name] = b
        elif name not in chosen:
            chosen[name] = b
    return data.get("context", {}), chosen


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    effects_context, effects = runs(sys.argv[1])
    _, processor = runs(sys.argv[2])
    out = Path(sys.argv[3])

    table = {}
    for name, b in effects.items():
        m = re.fullmatch(r"(.+)_(steady|moving|floor)", name)
        if m and "ns_per_sample" in b:
            table.setdefault(m.group(1), {})[m.group(2)] = b["ns_per_sample"]

    lines = ["# Benchmarks", ""]
    lines.append(f"Machine: {effects_context.get('num_cpus', '?')} CPUs at "
                 f"{effects_context.get('mhz_per_cpu', '?')} MHz, {effects_context.get('date', '')}")
    lines += ["", "## Effects: ns per stereo sample (48 kHz, block 128)", "",
              "| Effect | steady | moving | floor | steady / floor |",
              "|---|---:|---:|---:|---:|"]
    summary_effects = {}
    for effect in sorted(table):
        row = table[effect]
        ratio = row["steady"] / row["floor"] if "steady" in row and row.get("floor") else None
        summary_effects[effect] = dict(row, ratio_to_floor=ratio)
        fmt = lambda key: f"{row[key]:.2f}" if key in row else "-"
        flag = "" if ratio is None or ratio <= FLOOR_RATIO_TARGET else " (over 1.5)"
        lines.append(f"| {DISPLAY.get(effect, effect.replace('_', ' '))} | {fmt('steady')} | {fmt('moving')} | {fmt('floor')} | "
                     + (f"{ratio:.2f}{flag}" if ratio is not None else "-") + " |")

    lines += ["", "## High quality beside Standard: ns per block of 128 (steady controls)", "",
              "| Effect | Standard | High | High / Standard |", "|---|---:|---:|---:|"]
    high_ratios = {}
    for effect in sorted(table):
        if not effect.endswith("_HIGH") or effect[:-5] not in table:
            continue
        standard, high = table[effect[:-5]].get("steady"), table[effect].get("steady")
        if standard and high:
            ratio = high / standard
            high_ratios[effect[:-5]] = ratio
            flag = "" if ratio < HIGH_RATIO_TARGET else f" (over {HIGH_RATIO_TARGET:.0f})"
            lines.append(f"| {DISPLAY.get(effect[:-5], effect[:-5].replace('_', ' '))} | {standard * 128:.0f} | "
                         f"{high * 128:.0f} | {ratio:.2f}{flag} |")

    lines += ["", "## Heavy chain: real-time factor (audio seconds per CPU second, 48 kHz)", "",
              "| block | steady | sequenced | steady, High | sequenced, High |", "|---:|---:|---:|---:|---:|"]
    chain = {}
    for name, b in processor.items():
        m = re.fullmatch(r"heavyChain/block:(\d+)/sequenced:(\d)(?:/high:(\d))?", name)
        if m:
            column = int(m.group(2)) + 2 * int(m.group(3) or 0)
            chain.setdefault(int(m.group(1)), {})[column] = b["realtime_factor"]
    for block in sorted(chain):
        cells = [f"{chain[block][s]:.1f}" if s in chain[block] else "-" for s in (0, 1, 2, 3)]
        lines.append(f"| {block} | " + " | ".join(cells) + " |")
    lines.append(f"\nTargets at block 128: steady >= {CHAIN_TARGET[0]:.0f}, sequenced >= {CHAIN_TARGET[1]:.0f}, "
                 f"steady in High >= {HIGH_CHAIN_TARGET:.0f}.")

    memory = {}
    for name, b in processor.items():
        if name.startswith("instanceMemory"):
            memory["instance_rss_MiB"] = b["rss_MiB"]
            memory["construct_and_prepare_ms"] = b["real_time"] if b.get("time_unit") == "ms" else None
        m = re.fullmatch(r"instanceConstruction/first_run:(\d).*", name)
        if m:
            memory["construct_first_run_ms" if m.group(1) == "1" else "construct_later_run_ms"] = b["real_time"]
        m = re.fullmatch(r"fullDelays/type:(\d+).*", name)
        if m:
            memory.setdefault("full_delays_rss_MiB", {})[DELAY_TYPES.get(int(m.group(1)), m.group(1))] = b["rss_MiB"]
    lines += ["", "## Memory and construction", ""]
    if "instance_rss_MiB" in memory:
        lines.append(f"- One instance after construction and prepareToPlay at 48 kHz: "
                     f"{memory['instance_rss_MiB']:.1f} MiB resident (target <= {INSTANCE_MIB_TARGET:.0f})")
    if memory.get("construct_and_prepare_ms") is not None:
        lines.append(f"- Construction plus first prepareToPlay: {memory['construct_and_prepare_ms']:.1f} ms "
                     f"(target <= {CONSTRUCT_MS_TARGET:.0f})")
    if "construct_first_run_ms" in memory and "construct_later_run_ms" in memory:
        lines.append(f"- Construction alone: {memory['construct_first_run_ms']:.1f} ms on a user's first run "
                     f"(the factory library written), {memory['construct_later_run_ms']:.1f} ms on later runs")
    for effect, mib in memory.get("full_delays_rss_MiB", {}).items():
        lines.append(f"- Six slots of {effect}, every line full: {mib:.1f} MiB (target <= {DELAYS_MIB_TARGET:.0f})")

    text = "\n".join(lines) + "\n"
    (out / "report.md").write_text(text)
    (out / "report.json").write_text(json.dumps({
        "effects_ns_per_sample": summary_effects,
        "high_quality_cost_ratio": high_ratios,
        "heavy_chain_realtime_factor": {str(k): {"steady": v.get(0), "sequenced": v.get(1), "steady_high": v.get(2),
                                                 "sequenced_high": v.get(3)} for k, v in chain.items()},
        "memory": memory,
    }, indent=2) + "\n")
    print(text)
    print(f"bench: wrote {out / 'report.md'} and {out / 'report.json'}")


if __name__ == "__main__":
    main()
