#!/usr/bin/env python3
"""Runs the benchmarks of two builds in turns and prints, for each benchmark, the median
time of each build and their ratio (after / before), with the spread of the per-round
ratios. Use it to show that a change leaves the figures where they were:

    python3 bench/compare_builds.py BEFORE_DIR AFTER_DIR [ROUNDS]

Each directory holds the benchmark executables (capture_bench, save_bench, view_bench),
e.g. a copy of build/release/bench taken before the change. Rounds alternate the two
builds so that a busy machine weighs on both alike.
"""
import json
import statistics
import subprocess
import sys
from pathlib import Path

BENCHMARKS = ["capture_bench", "save_bench", "view_bench"]


def run(executable):
    out = subprocess.run([str(executable), "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
            for b in json.loads(out)["benchmarks"]}


def main():
    before, after = Path(sys.argv[1]), Path(sys.argv[2])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for bench in BENCHMARKS:
        times = {"before": [], "after": []}
        for _ in range(rounds):
            times["before"].append(run(before / bench))
            times["after"].append(run(after / bench))
        print(f"{bench}: median of {rounds} rounds, ms")
        print(f"  {'benchmark':45} {'before':>9} {'after':>9} {'ratio':>6}  per-round ratios")
        for name in times["before"][0]:
            b = [r[name] for r in times["before"]]
            a = [r.get(name, float("nan")) for r in times["after"]]
            ratios = sorted(x / y for x, y in zip(a, b))
            print(f"  {name:45} {statistics.median(b):9.3f} {statistics.median(a):9.3f} "
                  f"{statistics.median(a) / statistics.median(b):6.2f}  "
                  f"{ratios[0]:.2f}-{ratios[-1]:.2f}")


if __name__ == "__main__":
    main()
