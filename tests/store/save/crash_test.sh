#!/usr/bin/env bash
# A save killed before each of its system calls, in each kind of place where a list lives: the
# next start must load exactly the old list or the new one, and a second start the same.
#   crash_test.sh CRASH_TOOL             the places on Linux, killed through strace (needs root)
#   crash_test.sh --wine CRASH_TOOL_EXE  crash_tool.exe under wine64, killed through the seam;
#                                        WINEPREFIX names a made prefix (lv_wine_prefix)
# Runs where LV_CRASH_TESTS=1 (scripts/test.d/25-crash.sh); elsewhere it skips (77), as the
# sweep takes a minute or two and is no unit test. LV_CRASH_PLACES="plain sticky" sweeps only
# those places. power_cut_test.sh sources the functions of this file.
set -euo pipefail

crash_entries=20000 # a save of these makes some thirty writes

crash_skip() {
  echo "skipped: $*"
  exit 77
}

crash_cleanup() {
  cd /
  local m l
  for m in "${crash_mounts[@]}"; do
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  for l in "${crash_loops[@]}"; do losetup -d "$l" 2>/dev/null || true; done
  rm -rf "$work"
}

# The tool on a folder, through Wine where the leg is Wine's (its paths on Wine's drive Z:).
run_tool() {
  local command="$1" dir="$2"
  shift 2
  if [ -n "$wine" ]; then
    "$wine" "$tool" "$command" "Z:${dir//\//\\}" "$@" | tr -d '\r'
    return "${PIPESTATUS[0]}"
  fi
  "$tool" "$command" "$dir" "$@"
}

rows_digest() { sed 's/ recovery=.*//'; }

# A work folder that every user may enter, the tool copied where every user may run it, and
# the two lists that every start must find: the old one, and what the save makes of it.
crash_setup() {
  work="$(mktemp -d /tmp/lv-crash.XXXXXX)"
  chmod 0755 "$work"
  crash_mounts=()
  crash_loops=()
  trap crash_cleanup EXIT
  tool="$work/$(basename "$1")"
  cp "$1" "$tool"
  chmod 0755 "$tool"
  mkdir -m 1777 "$work/logs"

  local master="$work/master" scratch="$work/scratch"
  mkdir "$master" "$scratch"
  run_tool make "$master" "$crash_entries"
  old_bytes="$master/sitelist.txt"
  new_bytes="$work/new.txt"
  cp "$old_bytes" "$scratch/sitelist.txt"
  old_key="$(run_tool load "$scratch" | rows_digest)"
  run_tool save "$scratch"
  new_key="$(run_tool load "$scratch" | rows_digest)"
  cp "$scratch/sitelist.txt" "$new_bytes"
  echo "old list: $old_key"
  echo "new list: $new_key"
  [ "$old_key" != "$new_key" ] || {
    echo "the save changed nothing" >&2
    exit 1
  }
  declare -gA dir user owner mode options state
  places=()
  failures=0
}

# A place: its folder, the user the tool runs as, the list's owner and mode (- for a file
# system that keeps none), the save's options, and the user's state folder.
add_place() {
  dir[$1]="$2" user[$1]="$3" owner[$1]="$4" mode[$1]="$5" options[$1]="$6"
  state[$1]="${7:-$work/state-$1}"
  places+=("$1")
}

# Keeps only the places named in LV_CRASH_PLACES, when it names any.
choose_places() {
  if [ -n "${LV_CRASH_PLACES:-}" ]; then
    local chosen=() place
    for place in "${places[@]}"; do
      [[ " $LV_CRASH_PLACES " == *" $place "* ]] && chosen+=("$place")
    done
    places=("${chosen[@]}")
  fi
}

# The command as the place's user, whose state folder is the place's own (a journal may go
# there).
as_user() {
  local place="$1"
  shift
  local env=(env HOME="${state[$place]}" XDG_STATE_HOME="${state[$place]}")
  if [ "${user[$place]}" = nobody ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups "${env[@]}" "$@"
  else
    "${env[@]}" "$@"
  fi
}

# The list as the place keeps it: its owner and mode.
set_owner() {
  local place="$1"
  if [ "${owner[$place]}" != - ]; then
    chown "${owner[$place]}" "${dir[$place]}/sitelist.txt"
    chmod "${mode[$place]}" "${dir[$place]}/sitelist.txt"
  fi
}

# An empty state folder of the place's user.
fresh_state() {
  local place="$1"
  rm -rf "${state[$place]}"
  mkdir -m 0700 "${state[$place]}"
  [ "${user[$place]}" = root ] || chown "${user[$place]}:" "${state[$place]}"
}

# What a name beside the list is.
label_of() {
  case "$1" in
    sitelist.txt) echo list ;;
    sitelist.txt.~lv-journal*) echo journal ;;
    sitelist.txt.~lv+*) echo whole ;;
    sitelist.txt.~lv*) echo temp ;;
    *) echo "$1" ;;
  esac
}

# The files of the place and its state folder that hold the old or the new list whole.
whole_copies() {
  local place="$1" f found=""
  while IFS= read -r -d '' f; do
    if cmp -s "$f" "$old_bytes"; then
      found+="${found:+,}$(label_of "$(basename "$f")")=old"
    elif cmp -s "$f" "$new_bytes"; then
      found+="${found:+,}$(label_of "$(basename "$f")")=new"
    fi
  done < <(find "${dir[$place]}" "${state[$place]}" -type f -print0 2>/dev/null | sort -z)
  echo "${found:-none}"
}

# A start's line, as old, new, TORN or error.
verdict() {
  case "$1" in
    error=*) echo error ;;
    *)
      local key
      key="$(rows_digest <<<"$1")"
      if [ "$key" = "$old_key" ]; then
        echo old
      elif [ "$key" = "$new_key" ]; then
        echo new
      else
        echo TORN
      fi
      ;;
  esac
}
recovery_of() { sed -n 's/.*recovery=\([^ ]*\).*/\1/p' <<<"$1"; }

start() {
  local place="$1"
  if [ -n "$wine" ]; then
    run_tool load "${dir[$place]}" || true
  else
    as_user "$place" "$tool" load "${dir[$place]}" || true
  fi
}

# The system calls that the sweeps stop before, and fcntl to follow the lock's duplicate.
crash_traced=write,pwrite64,writev,pwritev,ftruncate,truncate,fsync,fdatasync
crash_traced+=,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,mkdirat
crash_traced+=,openat,close,access,fcntl

# The save's system calls after the marker, from a trace of strace -f: kind, ordinal of its
# kind in the whole run, and what it acts on.
calls_after_marker() {
  awk '
    function label(path,   base) {
      base = path; sub(/.*\//, "", base)
      if (base == "sitelist.txt") return "list"
      if (base ~ /^sitelist\.txt\.~lv-journal/) return "journal"
      if (base ~ /^sitelist\.txt\.~lv\+/) return "whole"
      if (base ~ /^sitelist\.txt\.~lv/) return "temp"
      return base
    }
    function quoted(s, n,   parts) {
      split(s, parts, "\"")
      return parts[2 * n]
    }
    $2 !~ /^[a-z0-9_]+\(/ { next }
    {
      name = $2; sub(/\(.*/, "", name)
      count[name]++
      args = $0; sub(/^[0-9]+ +[a-z0-9_]+\(/, "", args)
      fd = args; sub(/[,)].*/, "", fd)
      result = ""
      if (match($0, / = -?[0-9]+/)) result = substr($0, RSTART + 3, RLENGTH - 3)
      if (name == "openat") {
        on = label(quoted(args, 1))
        if (args ~ /O_DIRECTORY/) on = "folder"
        if (result ~ /^[0-9]+$/) fds[result] = on
      } else if (name == "fcntl") {
        if (args ~ /F_DUPFD/ && result ~ /^[0-9]+$/) fds[result] = fds[fd] "-lock"
        next
      } else if (name ~ /^(rename|link)/) {
        on = label(quoted(args, 1)) ">" label(quoted(args, 2))
      } else if (name ~ /^(unlink|access|mkdir|truncate)/) {
        on = label(quoted(args, 1))
      } else {
        on = (fd in fds) ? fds[fd] : "fd" fd
      }
      if (!begun) {
        begun = index($0, "\"/lockvane-save-begins\"") > 0
        next
      }
      print name, count[name], on
    }'
}

# The tool's command (the arguments after the fourth), as the place's user, killed before each
# call that the trace in log holds after the marker, the place restored first each time; judge
# then gets the place, the point's number, the call, what it acts on and whether the kill came.
# filter reads the trace first. crash_points then holds how many points it swept.
kill_at_each_call() {
  local place="$1" log="$2" judge="$3" filter="$4"
  shift 4
  local n=0 kind ord on rc
  while read -r kind ord on; do
    n=$((n + 1))
    restore "$place"
    rc=0
    as_user "$place" strace -f -o /dev/null -e trace="$kind" \
      -e inject="$kind:signal=KILL:when=$ord" "$tool" "$@" >/dev/null 2>&1 || rc=$?
    "$judge" "$place" "$n" "$kind#$ord" "$on" "$([ $rc -eq 137 ] && echo yes || echo no)"
  done < <("$filter" <"$log" | calls_after_marker)
  crash_points=$n
}

crash_row() { printf '%-16s %4s  %-12s %-12s %-22s %-9s %-9s %s\n' "$@"; }
crash_header() { crash_row place "#" call on "whole before start" start recovery "whole after start"; }

# After a save stopped before call: the row of what lay on disk (files that hold a list whole,
# which does not count a journal's copy), what two starts load, and what was left. reached
# tells whether the save got to that call at all.
judge() {
  local place="$1" n="$2" call="$3" on="$4" reached="$5"
  local before first second verdict after
  before="$(whole_copies "$place")"
  first="$(start "$place")"
  second="$(start "$place")"
  after="$(whole_copies "$place")"
  verdict="$(verdict "$first")"
  if [ "$reached" != yes ]; then
    verdict="MISSED" # the save ended first: this row proves nothing
  elif [ "$(rows_digest <<<"$first")" != "$(rows_digest <<<"$second")" ]; then
    verdict="$verdict,2nd:$(verdict "$second")"
  fi
  crash_row "$place" "$n" "$call" "$on" "$before" "$verdict" "$(recovery_of "$first")" "$after"
  [ "$verdict" = old ] || [ "$verdict" = new ] || failures=$((failures + 1))
  if [ "$(verdict "$first")" = error ]; then
    echo "    $first"
  fi
}

crash_summary() {
  echo "$1: $((SECONDS - started)) s; $failures of the points left no old or new list"
  [ "$failures" -eq 0 ]
}

# --- The kills.

# A file system of kind (exfat, ntfs) on a loop device, through FUSE, open to everyone.
mount_fuse() {
  local kind="$1" at="$2" image="$work/$1.img" loop
  truncate -s 64M "$image"
  case "$kind" in
    exfat) mkfs.exfat "$image" >/dev/null ;;
    ntfs) mkntfs -q -F -f "$image" >/dev/null 2>&1 ;;
  esac
  loop="$(losetup -f --show "$image")"
  crash_loops+=("$loop")
  mkdir -p "$at"
  case "$kind" in
    exfat) mount.exfat-fuse "$loop" "$at" -o uid=0,gid=0,umask=000,allow_other >/dev/null ;;
    ntfs) ntfs-3g "$loop" "$at" -o uid=0,gid=0,umask=000,allow_other ;;
  esac
  crash_mounts+=("$at")
}

linux_places() {
  # (a) a folder of the user's own: the rename path
  mkdir "$work/plain"
  add_place plain "$work/plain" root root:root 0600 ""
  # (b) a folder of root's holding the user's own list: no new file, so over the list itself
  mkdir -m 0755 "$work/root-folder"
  add_place root-folder "$work/root-folder" nobody nobody:nogroup 0600 ""
  # (c) a sticky folder open to all, holding root's list open to all: no rename onto it
  mkdir -m 1777 "$work/sticky"
  add_place sticky "$work/sticky" nobody root:root 0666 ""
  # (d), (e) partitions that keep no owners, shared by everyone: renamed, and written over
  local kind mkfs
  for kind in exfat ntfs; do
    mkfs="$([ $kind = exfat ] && echo mkfs.exfat || echo mkntfs)"
    if command -v "$mkfs" >/dev/null && [ -e /dev/fuse ]; then
      mount_fuse "$kind" "$work/$kind"
      add_place "$kind" "$work/$kind" root - - ""
      add_place "$kind-in-place" "$work/$kind" root - - --in-place
    else
      echo "no $kind here ($mkfs, /dev/fuse): its places are left out"
    fi
  done
}

wine_places() {
  mkdir "$work/plain"
  add_place plain "$work/plain" root - - ""
  add_place plain-in-place "$work/plain" root - - --in-place
}

# The place as it was before the save: the old list alone, an empty state folder.
restore() {
  local place="$1"
  find "${dir[$place]}" -mindepth 1 -delete
  fresh_state "$place"
  if [ -n "$wine" ]; then
    rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/Lockvane
  fi
  cp "$old_bytes" "${dir[$place]}/sitelist.txt"
  set_owner "$place"
}

# A place where the old list loads, and a save leaves the new one.
check_place() {
  local place="$1" line
  restore "$place"
  line="$(start "$place")"
  if [ "$(verdict "$line")" != old ]; then
    echo "$place: the old list loads as: $line"
    failures=$((failures + 1))
    return 1
  fi
}
check_saved() {
  local place="$1" line
  line="$(start "$place")"
  if [ "$(verdict "$line")" != new ]; then
    echo "$place: a save left: $line"
    failures=$((failures + 1))
    return 1
  fi
}

# Kills the save before each of its calls in turn, in one place.
sweep_strace() {
  local place="$1" log="$work/logs/$1.trace"
  check_place "$place" || return 0
  # shellcheck disable=SC2086 # the options are words
  as_user "$place" strace -f -o "$log" -e trace="$crash_traced" "$tool" save "${dir[$place]}" \
    ${options[$place]}
  check_saved "$place" || return 0
  # shellcheck disable=SC2086
  kill_at_each_call "$place" "$log" judge cat save "${dir[$place]}" ${options[$place]}
}

# Kills the save through the seam before each call it makes (Wine's strace would see Wine's).
sweep_seam() {
  local place="$1" calls="$work/logs/$1.calls"
  check_place "$place" || return 0
  # shellcheck disable=SC2086
  run_tool save "${dir[$place]}" ${options[$place]} --list-calls >"$calls"
  check_saved "$place" || return 0
  local n=0 kind ord rc last=""
  while read -r kind ord; do
    # A read changes nothing on disk: a kill before the next of a run of reads is one before
    # the first.
    if [ "$kind" = read ] && [ "$last" = read ]; then continue; fi
    last="$kind"
    n=$((n + 1))
    # A second try where the save ended first: a holder's retries, which add opens, come and
    # go with the machine's load under Wine.
    for _ in 1 2; do
      restore "$place"
      rc=0
      # shellcheck disable=SC2086
      run_tool save "${dir[$place]}" ${options[$place]} --kill-at "$kind" "$ord" \
        >/dev/null 2>&1 || rc=$?
      [ "$rc" -ne 9 ] || break
    done
    judge "$place" "$n" "$kind#$ord" seam "$([ $rc -eq 9 ] && echo yes || echo no)"
  done <"$calls"
}

main() {
  [ "${LV_CRASH_TESTS:-}" = 1 ] || crash_skip "set LV_CRASH_TESTS=1 to run the crash sweep"
  wine=""
  if [ "${1:-}" = --wine ]; then
    wine="${LV_WINE:-/usr/lib/wine/wine64}"
    shift
    [ -f "${WINEPREFIX:-}/system.reg" ] || crash_skip "no Wine prefix in WINEPREFIX"
    [ -x "$wine" ] || crash_skip "no $wine"
    # One server for all the starts: each start then costs a fraction of a second.
    "$(dirname "$wine")/wineserver" -p5 2>/dev/null || true
  else
    [ "$(id -u)" -eq 0 ] || crash_skip "needs root: mounts, loop devices, another user"
    command -v strace >/dev/null || crash_skip "no strace"
  fi
  [ $# -eq 1 ] || {
    echo "usage: $0 CRASH_TOOL | --wine CRASH_TOOL_EXE" >&2
    exit 2
  }
  crash_setup "$1"
  if [ -n "$wine" ]; then wine_places; else linux_places; fi
  choose_places
  started=$SECONDS
  crash_header
  local place
  for place in "${places[@]}"; do
    if [ -n "$wine" ]; then sweep_seam "$place"; else sweep_strace "$place"; fi
  done
  crash_summary "kills${wine:+ under Wine}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main "$@"
fi
