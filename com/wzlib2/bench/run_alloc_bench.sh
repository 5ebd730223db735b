#!/bin/bash
# Runs the allocator benchmark once per allocator, each in its own process,
# and prints the Markdown tables of the README (million blocks per second and
# the ratio to glibc). Usage: com/wzlib2/bench/run_alloc_bench.sh [build/linux]
set -eu
build=${1:-build/linux}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Eight cores for every run (the single-thread rows are pinned to one), so
# that thread migration does not blur the comparison.
pin() { if command -v taskset >/dev/null; then taskset -c "$@"; else shift; "$@"; fi; }
for a in glibc wz glibc_mallopt jemalloc tcmalloc mimalloc; do
    b="$build/bench/wz_alloc_bench_$a"
    args=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_min_time=0.3 --benchmark_format=json)
    pin 2 "$b" "${args[@]}" --benchmark_filter='threads:1$' >"$out/$a.1.json"
    pin 0-7 "$b" "${args[@]}" --benchmark_filter='threads:[248]$' >"$out/$a.n.json"
done
python3 - "$out" <<'PY'
import json, sys, os
d = sys.argv[1]
names = ["wz", "glibc", "glibc_mallopt", "jemalloc", "tcmalloc", "mimalloc"]
rate = {}
for n in names:
    for part in ("1", "n"):
        for b in json.load(open(os.path.join(d, f"{n}.{part}.json")))["benchmarks"]:
            if b.get("aggregate_name") == "median":
                rate[(n, b["run_name"])] = b["items_per_second"] / 1e6
runs = sorted({r for (_, r) in rate}, key=lambda r: (r.split("/")[0], int(r.split(":")[-1])))
for group in ("SameThread", "CrossThread"):
    print(f"\n{group}: million blocks per second (median of 3), ratio to glibc in brackets\n")
    print("| threads | " + " | ".join(names) + " |")
    print("|---|" + "---|" * len(names))
    for r in runs:
        if not r.startswith(group):
            continue
        g = rate[("glibc", r)]
        cells = [f"{rate[(n, r)]:.1f} ({rate[(n, r)] / g:.2f})" for n in names]
        print(f"| {r.split(':')[-1]} | " + " | ".join(cells) + " |")
PY
