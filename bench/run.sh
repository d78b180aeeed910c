#!/usr/bin/env bash
# Builds the store benchmark in Release, runs it in the caller's locale, and sets the 1 M
# record load and save against `sort -f` on the same file's URL lines in the same locale,
# timed in turn, five times each: medians, since one slow sort moves a ratio a lot. Each round
# also saves over that file in place, with its journal, for the ratio to the ordinary save.
# Then the load of the file that the save wrote, which is in row order as a user's file mostly is.
# Then a sync service's conflict copy: the start's handling of a 512 MB copy of one line beside a
# small list up to its first box, and the read and merge of a 1 M-record copy into a list of one
# entry against the load of that file as the list, five times each, in turn: medians.
#   bench/run.sh                          # the caller's locale
#   LC_ALL=de_DE.UTF-8 bench/run.sh       # or any other, e.g. C, en_US.UTF-8
# Then the export of the 1 M-record list to CSV and to KeePass XML against the load of that list,
# in the same fresh process, five times each: medians.
# Extra arguments go to Google Benchmark, e.g. --benchmark_filter=FindRow.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build=build/bench
data="$build/data"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_BENCH=ON -DLV_TESTS=OFF \
  -DLV_QT=OFF >/dev/null
cmake --build "$build" -j2 --target store_bench
bench="$build/bench/store_bench"
locale_name=$(locale 2>/dev/null | sed -n 's/^LC_COLLATE=//p' | tr -d '"')
echo "locale: ${locale_name:-C}"

[ -f "$data/1000000/sitelist.txt" ] || "$bench" --make-files "$data"
export LV_BENCH_DIR="$root/$data"
"$bench" --benchmark_out="$build/results.csv" --benchmark_out_format=csv "$@"

big="$data/1000000"
awk 'NR % 3 == 1' "$big/sitelist.txt" | tr -d '\r' >"$data/urls.txt"
mkdir -p "$data/save-once"
sorts=() loads=() saves=() in_place=() saved=()
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  sort -f "$data/urls.txt" >/dev/null
  sorts+=("$(( ($(date +%s%N) - start) / 1000 ))")
  read -r _ load _ save _ again < <("$bench" --once "$big" "$data/save-once")
  loads+=("$load") saves+=("$save") in_place+=("$again")
done
# The file it saved is in row order, as a user's file mostly is: its load, five times.
mkdir -p "$data/save-twice"
for _ in 1 2 3 4 5; do
  read -r _ load _ < <("$bench" --once "$data/save-once" "$data/save-twice")
  saved+=("$load")
done
median() { printf '%s\n' "$@" | LC_ALL=C sort -g | sed -n 3p; }
sort_ms=$(LC_ALL=C awk -v us="$(median "${sorts[@]}")" 'BEGIN { printf "%.1f", us / 1000 }')
load=$(median "${loads[@]}")
save=$(median "${saves[@]}")
save_in_place=$(median "${in_place[@]}")
saved_load=$(median "${saved[@]}")
peak=$("$bench" --peak-load "$big")
# The exit's merge: the window's list with 300 changes and another copy's list at once.
[ -f "$big/other/sitelist.txt" ] || "$bench" --make-other "$big"
merge=$("$bench" --peak-merge "$big")

LC_ALL=C awk -v load="$load" -v save="$save" -v sortms="$sort_ms" -v peak="$peak" \
    -v saved="$saved_load" -v loc="${locale_name:-C}" -v merge="$merge" \
    -v inplace="$save_in_place" 'BEGIN {
  split(peak, p, " ")
  split(merge, m, " ")
  ratio_load = load / sortms; ratio_save = save / sortms; ratio_mem = p[6] / p[4]
  ratio_in_place = inplace / save
  printf "\n1 M records in %s: file %.1f MB, sort -f of its URL lines %.0f ms (medians of five)\n",
         loc, p[4] / 1e6, sortms
  printf "  load %7.0f ms  = %.2f x sort  (target <= 0.30) %s\n", load, ratio_load,
         ratio_load <= 0.3 ? "met" : "MISSED"
  printf "  save %7.0f ms  = %.2f x sort  (target <= 0.30) %s\n", save, ratio_save,
         ratio_save <= 0.3 ? "met" : "MISSED"
  printf "  save in place, with its journal, %.0f ms = %.2f x the save  (target <= 2.00) %s\n",
         inplace, ratio_in_place, ratio_in_place <= 2.0 ? "met" : "MISSED"
  printf "  peak memory of a load %.1f MB = %.2f x the file\n", p[6] / 1e6, ratio_mem
  printf "  load of the file as saved, in row order: %.0f ms = %.2f x sort\n", saved, saved / sortms
  printf "  peak memory of the exit'"'"'s merge, 300 changes recorded: %.1f MB = %.2f x the file\n",
         m[6] / 1e6, m[6] / m[4]
}'

# A conflict copy: the first box beside a copy far over the bound, and a 1 M-record copy read and
# merged into a list of one entry, against a load of that very file as the list.
copies="$data/copies"
[ -f "$copies/copy-merge/as-list/sitelist.txt" ] || "$bench" --make-copies "$copies" >/dev/null
boxes=() box_peaks=() copy_loads=() copy_load_peaks=() merges=() merge_peaks=()
for _ in 1 2 3 4 5; do
  read -r _ ms _ peak _ < <("$bench" --first-box "$copies/one-line")
  boxes+=("$ms") box_peaks+=("$peak")
  read -r _ _ _ _ _ peak _ _ _ ms < <("$bench" --peak-load "$copies/copy-merge/as-list")
  copy_loads+=("$ms") copy_load_peaks+=("$peak")
  read -r _ ms _ peak _ < <("$bench" --copy-merge "$copies/copy-merge")
  merges+=("$ms") merge_peaks+=("$peak")
done
LC_ALL=C awk -v box="$(median "${boxes[@]}")" -v boxpeak="$(median "${box_peaks[@]}")" \
    -v load="$(median "${copy_loads[@]}")" -v loadpeak="$(median "${copy_load_peaks[@]}")" \
    -v merge="$(median "${merges[@]}")" -v mergepeak="$(median "${merge_peaks[@]}")" 'BEGIN {
  ratio = merge / load; ratio_mem = mergepeak / loadpeak
  printf "\nConflict copies (medians of five); a copy is read up to max(16 x the list, 64 MiB)\n"
  printf "  first box beside a 512 MB copy of one line %.1f ms, peak memory %.1f MB  (target <= 500 ms) %s\n",
         box, boxpeak / 1e6, box <= 500 ? "met" : "MISSED"
  printf "  1 M-record copy read and merged into one entry %.0f ms = %.2f x its load (%.0f ms)  (target <= 2.00) %s\n",
         merge, ratio, load, ratio <= 2.0 ? "met" : "MISSED"
  printf "  its peak memory %.1f MB = %.2f x its load'"'"'s (%.1f MB)  (target <= 2.00) %s\n",
         mergepeak / 1e6, ratio_mem, loadpeak / 1e6, ratio_mem <= 2.0 ? "met" : "MISSED"
}'

# The import: the 100 000 records in Chrome's columns, as the export writes them, read, planned and
# merged into a one-entry list as the window does it, against a load of the same records as the
# list.
printf '\nThe import of a 100 000-row Chrome export (medians of five)\n'
import_loads=() imports=()
for _ in 1 2 3 4 5; do
  read -r _ load _ ms _ _ _ _ < <("$bench" --import "$data/100000")
  import_loads+=("$load") imports+=("$ms")
done
LC_ALL=C awk -v load="$(median "${import_loads[@]}")" -v ms="$(median "${imports[@]}")" 'BEGIN {
  ratio = ms / load
  printf "  %5.0f ms = %.2f x a load of as many records (%.0f ms)  (target <= 2.00) %s\n", ms, ratio,
         load, ratio <= 2.0 ? "met" : "MISSED"
}'

# The export: a fresh process loads the 1 M-record list, then exports it; the export's time is set
# against that load's, and the peak memory of both against the file.
mkdir -p "$data/export"
printf '\nThe export of 1 M records (medians of five)\n'
for format in csv xml; do
  export_loads=() exports=() export_peaks=()
  for _ in 1 2 3 4 5; do
    # To a new file, as an export mostly goes. Over the last run's 379 MB XML, the rename waits
    # about 350 ms more where the file system frees the old blocks at once (ext4 with discard).
    rm -f "$data/export/out.$format" && sync
    read -r _ load _ ms _ peak _ bytes _ < <("$bench" --export "$big" "$data/export/out.$format" "$format")
    export_loads+=("$load") exports+=("$ms") export_peaks+=("$peak")
  done
  LC_ALL=C awk -v format="$format" -v load="$(median "${export_loads[@]}")" \
      -v ms="$(median "${exports[@]}")" -v peak="$(median "${export_peaks[@]}")" -v bytes="$bytes" \
      'BEGIN {
    ratio = ms / load; ratio_mem = peak / bytes
    printf "  to %s %5.0f ms = %.2f x its load (%.0f ms)  (target <= 2.00) %s\n", format, ms, ratio,
           load, ratio <= 2.0 ? "met" : "MISSED"
    printf "    peak memory of the load and the export %.1f MB = %.2f x the file  (target <= 2.00) %s\n",
           peak / 1e6, ratio_mem, ratio_mem <= 2.0 ? "met" : "MISSED"
  }'
done
