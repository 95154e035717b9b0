#!/usr/bin/env bash
# Builds Release in build/bench-release, runs every benchmark and prints one Markdown table: the
# benchmarks' CPU times (Google Benchmark, median of 3), our reader against Qt's QImageReader on
# the same files, and the converter as a process against a C program doing the least a
# conversion must (bench/floor.c), one file per process (to .ico, to .png and to a PNG enlarged 8
# times) and 1000 files in one process. Then the batch's waits for the disk (bench/batch_flush:
# 2000 files against the same under eatmydata, and the flushes counted), the enlarging batch's
# peak memory against one conversion's (bench/batch_memory), the start-up against a
# bare Qt window (bench/startup) and the heap over a long editing run (bench/memory_bench.cpp).
# Benchmarks that wait for the disk report wall time (their names end in /real_time).
# Usage: bench/run.sh [RUNS]   (RUNS process starts per program, default 500)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-500}
build=build/bench-release
tools/ensure-packages.sh g++ cmake ninja-build qt6-base-dev libpng-dev fonts-dejavu-core \
  libbenchmark-dev libx11-dev libxdamage-dev xvfb eatmydata strace python3 time
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DICONDRAW_TESTS=OFF \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$build" --target core_bench gui_bench reader_bench floor_convert icondraw-convert \
  icondraw bare_window startup_launcher memory_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true
         --benchmark_format=json)
"$build/core_bench" "${options[@]}" >"$work/core.json" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$build/gui_bench" "${options[@]}" >"$work/gui.json" 2>/dev/null
"$build/reader_bench" "${options[@]}" >"$work/reader.json" 2>/dev/null

# Process starts: N runs of each program, alternated in rounds so that both see the same load.
mkdir -p "$work/in" "$work/out"
"$build/icondraw-convert" --help >/dev/null
python3 - "$work/in/drawing.bmp" <<'PY'
import struct, sys
rows = b''.join(bytes(((x * 7 + y) % 256 for x in range(96))) for y in range(32))
header = b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54)
header += struct.pack('<IiiHHIIiiII', 40, 32, 32, 1, 24, 0, len(rows), 0, 0, 0, 0)
open(sys.argv[1], 'wb').write(header + rows)
PY
"$build/icondraw-convert" "$work/in/drawing.bmp" "$work/in/drawing.ico"
for i in $(seq 1000); do cp "$work/in/drawing.ico" "$work/in/d$i.ico"; done
now() { date +%s%N; }
floor=0 convert=0 png=0 scaled=0
for round in 1 2 3 4 5; do
  t=$(now); for ((i = 0; i < runs / 5; i++)); do
    "$build/floor_convert" "$work/in/drawing.ico" "$work/out/floor.ico"; done
  floor=$((floor + $(now) - t))
  t=$(now); for ((i = 0; i < runs / 5; i++)); do
    "$build/icondraw-convert" "$work/in/drawing.ico" "$work/out/convert.ico"; done
  convert=$((convert + $(now) - t))
  t=$(now); for ((i = 0; i < runs / 5; i++)); do
    "$build/icondraw-convert" "$work/in/drawing.ico" "$work/out/convert.png"; done
  png=$((png + $(now) - t))
  t=$(now); for ((i = 0; i < runs / 5; i++)); do
    "$build/icondraw-convert" --scale 8 "$work/in/drawing.ico" "$work/out/convert8.png"; done
  scaled=$((scaled + $(now) - t))
done
t=$(now); for i in $(seq 1000); do
  "$build/icondraw-convert" "$work/in/d$i.ico" "$work/out/d$i.ico"; done
separate=$(($(now) - t))
cp "$work/out/d1.ico" "$work/separate-d1.ico"
t=$(now); "$build/icondraw-convert" --to ico --out-dir "$work/out" "$work"/in/d*.ico
batch=$(($(now) - t))
cmp "$work/out/d1.ico" "$work/separate-d1.ico"  # the batch wrote what a single run writes

python3 - "$work" "$runs" "$floor" "$convert" "$png" "$scaled" "$separate" "$batch" <<'PY'
import json, sys
work, runs, floor, convert, png, scaled, separate, batch = sys.argv[1], *map(int, sys.argv[2:])
def medians(name):
    out = {}
    for b in json.load(open(f"{work}/{name}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
            time = "real_time" if b["run_name"].endswith("/real_time") else "cpu_time"
            out[b["run_name"]] = b[time] * scale
    return out
def fmt(us):
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.1f} µs" if us < 100 else f"{us:.0f} µs"
print("| benchmark | CPU time, or wall time for /real_time (median of 3) |\n|---|---|")
for name in ("gui", "core"):
    for run, us in medians(name).items():
        print(f"| {name}: {run} | {fmt(us)} |")
reader = medians("reader")
print("\n| file | ours | Qt's QImageReader | ours ÷ Qt's |\n|---|---|---|---|")
for case in ("icon", "small_bitmap", "sparse_20000", "hostile_65535"):
    o, q = reader[f"Ours/{case}"], reader[f"Qt/{case}"]
    print(f"| {case} | {fmt(o)} | {fmt(q)} | {o / q:.2f} |")
per = lambda total, n: total / n / 1000
print("\n| process | wall time | ratio |\n|---|---|---|")
print(f"| C floor: read 766 bytes, write, fsync, rename, fsync folder ({runs} runs) | {fmt(per(floor, runs))} | 1 |")
print(f"| icondraw-convert, one icon ({runs} runs) | {fmt(per(convert, runs))} | {convert / floor:.2f} × floor |")
print(f"| icondraw-convert, the same icon to PNG ({runs} runs) | {fmt(per(png, runs))} | {png / convert:.2f} × .ico |")
print(f"| icondraw-convert --scale 8, a 256 × 256 PNG ({runs} runs) | {fmt(per(scaled, runs))} | {scaled / png:.2f} × the unscaled PNG |")
print(f"| 1000 icons, 1000 processes | {separate / 1e6:.0f} ms | 1 |")
print(f"| 1000 icons, one batch process | {batch / 1e6:.0f} ms | {batch / separate:.3f} × separate |")
PY

echo
bench/batch_flush 9 "$build"
echo
bench/batch_memory 3 "$build"
echo
bench/startup 20 "$build"
echo
echo "| long editing run (offscreen) | |"
echo "|---|---|"
QT_QPA_PLATFORM=offscreen "$build/memory_bench" 2>/dev/null
