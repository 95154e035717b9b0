#!/usr/bin/env python3
"""Google benchmarks of two or more builds, interleaved: every round runs the benchmark program
of each build once (one repetition), the builds' order reversed every other round, so that all
of them see the same load. Prints, for each benchmark, each build's median CPU time over the
rounds and the median of the rounds' own ratios to the first build.

Usage: bench/interleave.py ROUNDS PROGRAM FILTER BUILD_DIR BUILD_DIR...
  e.g. bench/interleave.py 10 core_bench 'BM_Open' build/bench-b build/bench-a
(each BUILD_DIR a Release build holding PROGRAM; FILTER as --benchmark_filter takes it)."""
import json
import os
import statistics
import subprocess
import sys

rounds, program, pattern, builds = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
times = {build: {} for build in builds}
for round_ in range(rounds):
    for build in builds if round_ % 2 == 0 else reversed(builds):
        out = subprocess.run([os.path.join(build, program), f"--benchmark_filter={pattern}",
                              "--benchmark_format=json", "--benchmark_min_time=0.2"],
                             capture_output=True, text=True, env=environment, check=True).stdout
        for b in json.loads(out)["benchmarks"]:
            scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
            times[build].setdefault(b["name"], []).append(b["cpu_time"] * scale)


def fmt(us):
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.1f} µs" if us < 100 else f"{us:.0f} µs"


first = builds[0]
print(f"| benchmark ({rounds} rounds, medians) | " + " | ".join(builds) + " | "
      + " | ".join(f"{b} ÷ {first}" for b in builds[1:]) + " |")
print("|---" * (2 * len(builds)) + "|")
for name, base in times[first].items():
    medians = [fmt(statistics.median(times[b][name])) for b in builds]
    ratios = [f"{statistics.median(x / y for x, y in zip(times[b][name], base)):.3f}"
              for b in builds[1:]]
    print(f"| {name} | " + " | ".join(medians + ratios) + " |")
