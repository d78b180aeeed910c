#!/usr/bin/env bash
# A power cut during a save: ext4 on a loop device whose image lies in memory; the save is
# stopped before one of its writes, syncs, cuts, renames or removals, and a copy of the image
# then holds what had reached the disk. The next start, on that copy, must load exactly the old
# list or the new one. Needs root.
#   power_cut_test.sh CRASH_TOOL
# Runs where LV_CRASH_TESTS=1, as crash_test.sh does. LV_CRASH_PLACES picks places as there.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=crash_test.sh
source "$(dirname "$0")/crash_test.sh"

[ "${LV_CRASH_TESTS:-}" = 1 ] || crash_skip "set LV_CRASH_TESTS=1 to run the power cut sweep"
[ "$(id -u)" -eq 0 ] || crash_skip "needs root: a tmpfs, loop devices, another user"
command -v strace >/dev/null || crash_skip "no strace"
command -v mkfs.ext4 >/dev/null || crash_skip "no mkfs.ext4"
[ $# -eq 1 ] || {
  echo "usage: $0 CRASH_TOOL" >&2
  exit 2
}
wine=""
crash_setup "$1"

# What a cut may fall before: the calls that change what the disk holds.
cut_kinds='^(p?writev?|pwrite64|f?truncate|fsync|fdatasync|rename|renameat2?|linkat|link|unlinkat|unlink|mkdirat|mkdir)$'

ram="$work/ram" # the images, in memory: a copy is what the loop device was given, no more
disk="$work/disk"
mkdir "$ram" "$disk"
mount -t tmpfs -o size=400m tmpfs "$ram"
crash_mounts+=("$ram")
base="$ram/base.img"
run="$ram/run.img"
cut="$ram/cut.img"

# Every place lies on the one file system, the users' state folders too.
add_place plain "$disk/plain" root root:root 0600 "" "$disk/state-root"
add_place plain-in-place "$disk/plain" root root:root 0600 --in-place "$disk/state-root"
add_place root-folder "$disk/root-folder" nobody nobody:nogroup 0600 "" "$disk/state-nobody"
choose_places

loop=""
attach() {
  loop="$(losetup -f --show "$1")"
  mount -t ext4 "$loop" "$disk"
}
detach() {
  umount "$disk"
  losetup -d "$loop"
  loop=""
}

# The image every cut starts from: the old list in each place, the file system clean.
make_base() {
  truncate -s 48M "$base"
  mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$base"
  attach "$base"
  local place
  for place in "${places[@]}"; do
    [ -d "${dir[$place]}" ] || mkdir -m 0755 "${dir[$place]}"
    cp "$old_bytes" "${dir[$place]}/sitelist.txt"
    set_owner "$place"
    [ -d "${state[$place]}" ] || fresh_state "$place"
  done
  detach
}

# The save in a fresh copy of the base, under strace with args, until it stops at its cut or
# ends; stopped holds its process id, or nothing where it ended first.
save_until_stopped() {
  local place="$1" log="$work/logs/stop.log"
  shift
  rm -f "$log"
  cp --sparse=always "$base" "$run"
  attach "$run"
  # shellcheck disable=SC2086 # the options are words
  as_user "$place" strace -f -o "$log" "$@" "$tool" save "${dir[$place]}" ${options[$place]} \
    >/dev/null 2>&1 &
  saver=$!
  stopped=""
  until grep -q -- '--- stopped by SIGSTOP ---' "$log" 2>/dev/null; do
    if ! kill -0 "$saver" 2>/dev/null; then
      wait "$saver" || true
      return 0
    fi
    sleep 0.01
  done
  stopped="$(awk '{ print $1; exit }' "$log")"
}

# The cut: a copy of what reached the loop device, taken while the save stands still, without
# a sync; then the save is killed and its file system let go.
cut_now() {
  cp --sparse=always "$run" "$cut"
  if [ -n "$stopped" ]; then
    kill -KILL "$stopped"
    wait "$saver" 2>/dev/null || true
  fi
  detach
}

# The next start, on the cut copy.
judge_cut() {
  attach "$cut"
  judge "$@"
  detach
}

sweep_cuts() {
  local place="$1" n=0 kind ord on
  while read -r kind ord on; do
    [[ "$kind" =~ $cut_kinds ]] || continue
    n=$((n + 1))
    # A stop alone would come after the call: the call fails instead, and nothing runs after.
    save_until_stopped "$place" -e trace="$kind" \
      -e inject="$kind:error=EIO:signal=STOP:when=$ord"
    cut_now
    judge_cut "$place" "$n" "$kind#$ord" "$on" "$([ -n "$stopped" ] && echo yes || echo no)"
  done < <(calls_after_marker <"$work/logs/$place.trace")
  # Right after the save's end, before anything else reached the disk.
  save_until_stopped "$place"
  cut_now
  judge_cut "$place" "$((n + 1))" end - yes
}

make_base
# The traces of clean saves, one per place, for the calls to cut before.
traced=()
for place in "${places[@]}"; do
  save_until_stopped "$place" -e trace="$crash_traced"
  cp "$work/logs/stop.log" "$work/logs/$place.trace"
  check_saved "$place" && traced+=("$place")
  detach
done

started=$SECONDS
crash_header
for place in "${traced[@]}"; do
  sweep_cuts "$place"
done
crash_summary "power cuts"
