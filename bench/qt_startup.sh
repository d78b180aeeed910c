#!/usr/bin/env bash
# The Qt program's start-up: the time from starting sitelist to its window shown (painted)
# with 0, 10 k and 1 M entries, its peak memory with 1 M, and one Find URL over 1 M rows.
# Runs on an Xvfb display of its own with openbox, in the caller's locale, e.g.
#   LC_ALL=de_DE.UTF-8 bench/qt_startup.sh
# Each start with 1 M entries follows a `sort -f` of that file's URL lines, in that locale.
# LV_BUILD picks the build directory (default build/qt-bench, configured here in Release).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build=${LV_BUILD:-build/qt-bench}
if [ -z "${LV_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_BENCH=ON -DLV_TESTS=OFF \
    -DLV_QT=ON >/dev/null
fi
cmake --build "$build" -j2 --target sitelist qt_find
sitelist="$root/$build/src/platform/qt/sitelist"
qt_find="$root/$build/src/platform/qt/qt_find"
data="$root/$build/qt-bench-data"

# Records shaped as people keep them; the last one in sort order is the one Find looks for.
make_file() { # records dir
  mkdir -p "$2"
  LC_ALL=C awk -v n="$1" 'BEGIN {
    srand(7)
    split("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike " \
          "november oscar papa quebec romeo sierra tango", w, " ")
    chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#%&*+-=?@_"
    for (i = 1; i < n; i++) {
      password = ""
      for (k = 10 + int(rand() * 7); k > 0; k--) password = password substr(chars, int(rand() * 72) + 1, 1)
      printf "https://%s%d.%s.example/%s\r\n%s.%s%d\r\n%s\r\n", w[int(rand() * 20) + 1],
             int(rand() * 100000), w[int(rand() * 20) + 1], w[int(rand() * 20) + 1],
             w[int(rand() * 20) + 1], w[int(rand() * 20) + 1], int(rand() * 100), password
    }
    if (n > 0) printf "zzzz-last.example\r\nlast\r\nlast-password\r\n"
  }' >"$2/sitelist.txt"
}
for n in 0 10000 1000000; do
  [ -f "$data/$n/sitelist.txt" ] || make_file "$n" "$data/$n"
done

source "$root/scripts/xdisplay.sh"
trap 'kill "${lv_x_pids[@]}" 2>/dev/null || true' EXIT
lv_start_xvfb 70 /dev/null
lv_start_openbox /dev/null

# One start: prints "<ms to shown> <peak kB>". The program is killed once shown, so the file
# is left as it was.
start_once() { # dir
  local err="$1/shown.log" begin shown pid peak
  rm -f "$err"
  begin=$(date +%s%N)
  (cd "$1" && LV_REPORT_SHOWN=1 exec "$sitelist" 2>"$err") &
  pid=$!
  while ! grep -q '^lockvane-shown ' "$err" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null || { echo "sitelist ended before its window showed" >&2; exit 1; }
    sleep 0.005
  done
  shown=$(sed -n 's/^lockvane-shown //p' "$err")
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((shown - begin) / 1000000)) $peak"
}
median() { LC_ALL=C sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "locale: $(locale 2>/dev/null | sed -n 's/^LC_COLLATE=//p'), display $DISPLAY with openbox"
awk 'NR % 3 == 1' "$data/1000000/sitelist.txt" | tr -d '\r' >"$data/urls.txt"
declare -A shown_ms peak_kb
sorts=()
for n in 0 10000 1000000; do
  runs=()
  for _ in $(seq 5); do
    if [ "$n" = 1000000 ]; then
      begin=$(date +%s%N)
      sort -f "$data/urls.txt" >/dev/null
      sorts+=("$((($(date +%s%N) - begin) / 1000000))")
    fi
    runs+=("$(start_once "$data/$n")")
  done
  shown_ms[$n]=$(printf '%s\n' "${runs[@]}" | cut -d' ' -f1 | median)
  peak_kb[$n]=$(printf '%s\n' "${runs[@]}" | cut -d' ' -f2 | median)
done
find_ms=$("$qt_find" "$data/1000000" zzzz-last 2>/dev/null)
size=$(stat -c %s "$data/1000000/sitelist.txt")

verdict() { LC_ALL=C awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "met" : "MISSED" }'; }
sort_ms=$(printf '%s\n' "${sorts[@]}" | median)
extra=$((shown_ms[1000000] - shown_ms[0]))
start_ratio=$(LC_ALL=C awk -v e="$extra" -v s="$sort_ms" 'BEGIN { printf "%.2f", e / s }')
printf '\nwindow shown, median of five starts:\n'
printf '  %9s entries %6s ms  peak %4d MB\n' 0 "${shown_ms[0]}" $((peak_kb[0] / 1024))
printf '  %9s entries %6s ms  peak %4d MB\n' 10000 "${shown_ms[10000]}" $((peak_kb[10000] / 1024))
printf '  %9s entries %6s ms  peak %4d MB\n' 1000000 "${shown_ms[1000000]}" \
  $((peak_kb[1000000] / 1024))
printf 'sort -f of the 1 M URL lines: %s ms, median of five, each just before a start\n' "$sort_ms"
printf '1 M start minus empty start: %s ms = %s x sort (target <= 0.50) %s\n' "$extra" \
  "$start_ratio" "$(verdict "$start_ratio" 0.5)"
ratio=$(LC_ALL=C awk -v p="${peak_kb[1000000]}" -v s="$size" 'BEGIN { printf "%.2f", p * 1024 / s }')
printf 'peak memory with 1 M entries: %s x the file of %d MB (target <= 2.00) %s\n' "$ratio" \
  $((size / 1048576)) "$(verdict "$ratio" 2)"
printf 'one Find URL over 1 M rows: %s ms, median of seven (target <= 50 ms) %s\n' "$find_ms" \
  "$(verdict "$find_ms" 50)"
