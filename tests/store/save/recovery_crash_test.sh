#!/usr/bin/env bash
# A session's end that writes a recovery copy, killed before each of its system calls, beside the
# list and where the folder takes no new file (the copy then goes to the state folder). After
# each kill the list is untouched, the next start loads it, then offers no copy or one that holds
# the whole list that the window had, never a torn one, and no temporary file stays behind.
#   recovery_crash_test.sh CRASH_TOOL
# Needs root; runs where LV_CRASH_TESTS=1, as crash_test.sh does, whose functions it sources.
# LV_CRASH_PLACES picks places as there.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=crash_test.sh
source "$(dirname "$0")/crash_test.sh"

[ "${LV_CRASH_TESTS:-}" = 1 ] || crash_skip "set LV_CRASH_TESTS=1 to run the recovery copy sweep"
[ "$(id -u)" -eq 0 ] || crash_skip "needs root: another user"
command -v strace >/dev/null || crash_skip "no strace"
[ $# -eq 1 ] || {
  echo "usage: $0 CRASH_TOOL" >&2
  exit 2
}
wine=""
crash_entries=5000 # a copy of these takes a few writes
crash_setup "$1"

# (a) a folder of the user's own: the copy beside the list; (b) a folder of root's holding the
# user's own list, which takes no new file: the copy in the user's state folder.
mkdir "$work/plain"
add_place plain "$work/plain" root root:root 0600 ""
mkdir -m 0755 "$work/root-folder"
add_place root-folder "$work/root-folder" nobody nobody:nogroup 0600 ""
choose_places

# The bytes of a whole recovery copy: what recover writes, as the place's user writes it.
recovery_bytes="$work/recovery.txt"
make_recovery_bytes() {
  local place="$1" copy
  restore "$place"
  copy="$(as_user "$place" "$tool" recover "${dir[$place]}" | sed -n 's/^copy=//p')"
  cp "$copy" "$recovery_bytes"
}

# What a name beside the list or in the state folder is.
name_of() {
  case "$1" in
    sitelist.txt.~lv-recovery*) echo "copy${1#sitelist.txt.~lv-recovery}" ;;
    sitelist.txt.[0-9a-f]*.recovery.~l[vw]*) echo state-temp ;;
    sitelist.txt.[0-9a-f]*.recovery*) echo "state-copy${1##*.recovery}" ;;
    sitelist.txt.~l[vw]*) echo temp ;;
    *) echo "$1" ;;
  esac
}

# The files of the place and its state folder but the list, each with what it holds: empty,
# whole (the recovery copy's bytes) or part.
files_left() {
  local place="$1" f found="" holds
  while IFS= read -r -d '' f; do
    [ "$f" != "${dir[$place]}/sitelist.txt" ] || continue
    if [ ! -s "$f" ]; then
      holds=empty
    elif cmp -s "$f" "$recovery_bytes"; then
      holds=whole
    else
      holds=part
    fi
    found+="${found:+,}$(name_of "$(basename "$f")")=$holds"
  done < <(find "${dir[$place]}" "${state[$place]}" -type f -print0 2>/dev/null | sort -z)
  echo "${found:-none}"
}

# What the start offers, in a word: none, new (one copy, whole, of the window's list), or what
# else it offered.
offers_word() {
  local out="$1"
  case "$(sed -n 's/^offers=//p' <<<"$out")" in
    0) echo none ;;
    1) grep -q '^copy=.* whole=yes .* list=new$' <<<"$out" && echo new || echo TORN ;;
    *) echo "MANY" ;;
  esac
}

# The names a trace gives the copies, for its rows: the calls_after_marker of crash_test.sh
# would take them for a save's files.
renamed_trace() {
  sed -e 's/sitelist\.txt\.[0-9a-f]\{16\}\.recovery\.~l[vw][a-z0-9]\{5\}/state-temp/g' \
    -e 's/sitelist\.txt\.[0-9a-f]\{16\}\.recovery/state-copy/g' \
    -e 's/sitelist\.txt\.~lv-recovery/copy/g'
}

recovery_row() { printf '%-12s %4s  %-12s %-12s %-26s %-6s %-6s %s\n' "$@"; }

# After the write stopped before call: the row, and whether the list stood, the start loaded
# it, what it then offered and what it left.
judge_recovery() {
  local place="$1" n="$2" call="$3" on="$4" reached="$5"
  local before line start offered after verdict=ok
  before="$(files_left "$place")"
  cmp -s "${dir[$place]}/sitelist.txt" "$old_bytes" || verdict="LIST-CHANGED"
  line="$(start "$place")"
  start="$(verdict "$line")"
  offered="$(offers_word "$(as_user "$place" "$tool" offers "${dir[$place]}" || true)")"
  after="$(files_left "$place")"
  [ "$start" = old ] || verdict="START-$start"
  [ "$offered" = none ] || [ "$offered" = new ] || verdict="OFFERED-$offered"
  [[ ",$after," != *,temp=* && ",$after," != *,state-temp=* ]] || verdict="TEMP-LEFT"
  [ "$reached" = yes ] || verdict="MISSED" # the write ended first: this row proves nothing
  recovery_row "$place" "$n" "$call" "$on" "$before" "$offered" "$verdict" "$after"
  [ "$verdict" = ok ] || failures=$((failures + 1))
}

# Kills the write before each of its calls in turn, in one place.
sweep_recovery() {
  local place="$1" log="$work/logs/$1.recovery.trace"
  restore "$place"
  as_user "$place" strace -f -o "$log" -e trace="$crash_traced" "$tool" recover \
    "${dir[$place]}" >/dev/null
  kill_at_each_call "$place" "$log" judge_recovery renamed_trace recover "${dir[$place]}"
  points=$((points + crash_points))
}

started=$SECONDS
points=0
recovery_row place "#" call on "left before start" offers verdict "left after start"
for place in "${places[@]}"; do
  make_recovery_bytes "$place"
  sweep_recovery "$place"
done
echo "recovery copy kills: $points points, $((SECONDS - started)) s;" \
  "$failures of them left a torn copy, a changed list or a temporary file"
[ "$failures" -eq 0 ]
