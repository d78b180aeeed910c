#!/usr/bin/env bash
# Builds the store benchmark in Release, runs it, and sets the 1 M record figures against
# `LC_ALL=C sort -f` on the same file's URL lines, timed in the same run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build=build/bench
data="$build/data"
export LC_ALL=C

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_BENCH=ON -DLV_TESTS=OFF \
  -DLV_QT=OFF >/dev/null
cmake --build "$build" -j2 --target store_bench
bench="$build/bench/store_bench"

rm -rf "$data"
"$bench" --make-files "$data"
export LV_BENCH_DIR="$root/$data"
"$bench" --benchmark_out="$build/results.csv" --benchmark_out_format=csv "$@"

big="$data/1000000/sitelist.txt"
awk 'NR % 3 == 1' "$big" | tr -d '\r' >"$data/urls.txt"
sort_seconds=()
for _ in 1 2 3; do
  start=$(date +%s%N)
  sort -f "$data/urls.txt" >/dev/null
  sort_seconds+=("$(( $(date +%s%N) - start ))")
done
sort_ns=$(printf '%s\n' "${sort_seconds[@]}" | sort -n | sed -n 2p)  # the median of three

peak=$("$bench" --peak-load "$data/1000000")

# Median real times from the CSV, in milliseconds.
ms() {
  awk -F, -v name="\"$1/" 'index($1, name) == 1 && $1 ~ /_median"$/ {
    f = ($5 == "\"ns\"") ? 1e-6 : ($5 == "\"us\"") ? 1e-3 : ($5 == "\"s\"") ? 1e3 : 1
    printf "%.1f", $3 * f }' "$build/results.csv"
}
load=$(ms BM_Load/1000000)
save=$(ms BM_Save/1000000)
awk -v load="$load" -v save="$save" -v sort_ns="$sort_ns" -v peak="$peak" 'BEGIN {
  split(peak, p, " ")
  sortms = sort_ns / 1e6
  ratio_load = load / sortms; ratio_save = save / sortms; ratio_mem = p[6] / p[4]
  printf "\n1 M records: file %.1f MB, sort -f of its URL lines %.0f ms\n", p[4] / 1e6, sortms
  printf "  load %7.0f ms  = %.2f x sort  (target <= 0.60) %s\n", load, ratio_load,
         ratio_load <= 0.6 ? "met" : "MISSED"
  printf "  save %7.0f ms  = %.2f x sort  (target <= 0.30) %s\n", save, ratio_save,
         ratio_save <= 0.3 ? "met" : "MISSED"
  printf "  peak memory of a load %.1f MB = %.2f x the file (target <= 3.00) %s\n",
         p[6] / 1e6, ratio_mem, ratio_mem <= 3 ? "met" : "MISSED"
  printf "  (that load, the first of a fresh process: %.0f ms)\n", p[10]
}'
