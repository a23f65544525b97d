#!/usr/bin/env python3
"""Fresh-process figures: starts the benchmark program once per sample, each time running
only the benchmarks matching the filter (each in its own process), and prints the median,
minimum and maximum of each benchmark beside the machine's load.

usage: bench/coldrun.py BENCH_PROGRAM FILTER [SAMPLES]
e.g.   bench/coldrun.py build/test/bin/orvane_bench FirstInFreshProcess 7
"""
import json
import statistics
import subprocess
import sys


def run(program, name_filter):
    out = subprocess.run([program, "--benchmark_filter=" + name_filter, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, name_filter = sys.argv[1], sys.argv[2]
    samples = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    names = subprocess.run([program, "--benchmark_list_tests", "--benchmark_filter=" + name_filter],
                           check=True, capture_output=True, text=True).stdout.split()
    for name in names:
        exact = "^" + name + "$"  # names hold no regular-expression characters
        times, opens, loads = [], [], []
        # A first run makes a missing fixture file; its sample is dropped as not fresh.
        run(program, exact)
        for _ in range(samples):
            for b in run(program, exact):
                if b.get("error_occurred"):
                    continue
                times.append(b["real_time"])
                opens.append(b.get("open_ms", 0.0))
                loads.append(b.get("load", 0.0))
        if not times:
            print(f"{name}: no sample")
            continue
        unit = "ms"
        print(f"{name}: median {statistics.median(times):.1f} {unit} (min {min(times):.1f}, max {max(times):.1f}, "
              f"n={len(times)}); open median {statistics.median(opens):.1f} ms; "
              f"load {min(loads):.2f}-{max(loads):.2f}")


if __name__ == "__main__":
    main()
