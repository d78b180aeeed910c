#!/usr/bin/env bash
# The program beside a real sync engine: two Syncthing nodes on 127.0.0.1 share a folder with
# one list. With node b stopped, each side adds an entry and gives one shared entry a password
# of its own; b starts again and Syncthing keeps one side's list as sitelist.txt and the
# other's as a sync-conflict copy. The program, started in node a's folder on an X server of
# its own, is told Yes at its merge question and then Exit. The saved list holds both sides'
# entries, the shared entry under its own text with the winner's pair and as a conflict row
# with the copy's; the copy is gone; and once Syncthing has carried the save over, node b
# holds the same list and no copy. Node b, apart meanwhile, merges the same copy in another
# minute and saves; back, Syncthing keeps one save as the list and the other as a new conflict
# copy, which node a's next start merges: the pair that both merged stands once. Arguments: the
# program.
set -euo pipefail
sitelist=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
pid=""
source "$here/../../scripts/xdisplay.sh"
source "$here/script_steps.sh"
source "$here/syncthing_nodes.sh"
cleanup() {
  local status=$?
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  st_stop a
  st_stop b
  kill "${lv_x_pids[@]}" 2>/dev/null || true
  [ "$status" = 0 ] || st_log_tails
  rm -rf "$work"
}
trap cleanup EXIT

command -v syncthing >/dev/null || fail "syncthing is not installed (scripts/deps.sh installs it)"

# A list into variable $1: three lines per entry (URL, user name, password), each ending in CR LF.
list() { printf -v "$1" '%s\r\n' "${@:2}"; }
list base old.example olga pw-old shared.example sam pw-base
# Each side's list after its changes while the nodes were apart.
declare -A side
list 'side[a]' a.example ann pw-a old.example olga pw-old shared.example sam pw-from-a
list 'side[b]' b.example bob pw-b old.example olga pw-old shared.example sam pw-from-b
# Distinct times, the later on b: which side wins is Syncthing's choice; the test reads it.
now=$(date +%s)
write_list() { printf '%s' "$2" >"$1" && touch -d "@$3" "$1"; }

st_make_nodes
write_list "$work/a/folder/sitelist.txt" "$base" $((now - 300))
st_start a
st_start b
within 60 "the nodes did not connect" st_connected a
within 60 "node b did not receive the list" st_in_step
echo "both nodes hold the list"

st_stop b
write_list "$work/a/folder/sitelist.txt" "${side[a]}" $((now - 200))
st_scan a
write_list "$work/b/folder/sitelist.txt" "${side[b]}" $((now - 100))
st_start b
conflict_copies() { find "$work/$1/folder" -maxdepth 1 -name 'sitelist.sync-conflict-*.txt'; }
has_conflict_copy() { [ -n "$(conflict_copies a)" ]; }
within 60 "no sync-conflict copy of sitelist.txt reached node a" has_conflict_copy
within 60 "the nodes did not settle on the same files after the conflict" st_in_step
copy=$(conflict_copies a)
[ "$(wc -l <<<"$copy")" = 1 ] || fail "more than one conflict copy: $copy"
echo "Syncthing made $(basename "$copy")"

# Which side's list Syncthing kept under the name; the copy must hold the other's.
holds() { printf '%s' "$2" | cmp -s - "$1"; }
if holds "$work/a/folder/sitelist.txt" "${side[a]}"; then kept=a lost=b
elif holds "$work/a/folder/sitelist.txt" "${side[b]}"; then kept=b lost=a
else fail "sitelist.txt holds neither side's list: $(od -c "$work/a/folder/sitelist.txt")"; fi
holds "$copy" "${side[$lost]}" ||
  fail "the conflict copy does not hold node $lost's list: $(od -c "$copy")"
echo "Syncthing kept node $kept's list as sitelist.txt and node $lost's in the copy"
st_stop b  # apart, with the list and the copy, until it has merged the copy itself

lv_start_xvfb 80 "$work/xvfb.log"
lv_start_openbox "$work/openbox.log"
cd "$work/a/folder"
# The conflict row is marked with the minute of the merge, in local time.
minutes=("$(date '+%Y-%m-%d %H:%M')")
# Starts the program in the current folder, with the environment given, answers Yes to the
# merge question at its start, then exits; any box at the exit gets Yes (save). It must end
# with status 0.
merge_at_start() {
  env "$@" "$sitelist" >"$work/log" 2>&1 &
  pid=$!
  within 60 "the merge question (Attention!) did not show" has_window '^Attention!$'
  xdotool windowactivate --sync "$(window_named '^Attention!$')"
  xdotool key alt+y
  within 60 "the main window did not show after Yes" has_window "$main_window"
  within 60 "the merge question stayed up after Yes" no_window '^Attention!$'
  xdotool windowactivate --sync "$(window_named "$main_window")"
  xdotool key alt+x
  local end=$((SECONDS + 60)) box status=0
  while running; do
    [ "$SECONDS" -lt "$end" ] || fail "after 60 s: the program did not end after Exit"
    if box=$(window_named '^Attention!$') && [ -n "$box" ]; then
      echo "a box at the exit: $(xdotool getwindowname "$box"); answered Yes"
      xdotool windowactivate --sync "$box" key alt+y
    fi
    sleep 0.5
  done
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "the program ended with status $status"
}
running() { kill -0 "$pid" 2>/dev/null; }
merge_at_start
minutes+=("$(date '+%Y-%m-%d %H:%M')")

# The saved list, one record a line, "URL|user name|password"; every line ends in CR LF.
saved_file="$work/a/folder/sitelist.txt"
! grep -qv $'\r$' "$saved_file" || fail "a line without CR LF: $(od -c "$saved_file" | head)"
records() { tr -d '\r' | paste -d'|' - - - | sort; }
saved=$(records <"$saved_file")
expected=$(printf '%s\n' 'a.example|ann|pw-a' 'b.example|bob|pw-b' 'old.example|olga|pw-old' \
  "shared.example|sam|pw-from-$kept" | sort)
[ "$(grep -v '^shared\.example (conflict ' <<<"$saved")" = "$expected" ] ||
  fail "the saved list lacks an entry of one side: $saved"
conflict_row=$(grep '^shared\.example (conflict ' <<<"$saved" || true)
[ "$conflict_row" = "shared.example (conflict ${minutes[0]})|sam|pw-from-$lost" ] ||
  [ "$conflict_row" = "shared.example (conflict ${minutes[1]})|sam|pw-from-$lost" ] ||
  fail "no single conflict row with node $lost's pair, marked ${minutes[0]}: $saved"
[ -z "$(conflict_copies a)" ] || fail "the conflict copy is still on node a: $(conflict_copies a)"
echo "the list holds both sides' entries and the conflict row; the copy is gone on node a"

# Node b merges its copy of the same conflict copy, its clock five hours off: another mark.
cd "$work/b/folder"
merge_at_start TZ=EST5
b_saved=$(records <sitelist.txt)
[ "$(grep -c '^shared\.example (conflict ' <<<"$b_saved")" = 1 ] ||
  fail "node b's saved list: $b_saved"
[ "$b_saved" != "$saved" ] || fail "node b's mark is node a's: $b_saved"
echo "node b merged the same copy under another mark"
cd "$work/a/folder"
st_start b
within 60 "the nodes did not connect again" st_connected a
within 60 "no conflict copy of the two saves reached node a" has_conflict_copy
within 60 "the nodes did not settle on the same files after the second conflict" st_in_step
echo "Syncthing kept one save and made $(basename "$(conflict_copies a)") of the other"
merge_at_start
saved=$(records <"$saved_file")
[ "$(grep -v '^shared\.example (conflict ' <<<"$saved")" = "$expected" ] ||
  fail "the list after the second merge lacks an entry or holds one twice: $saved"
[ "$(grep -c "^shared\.example (conflict .*|sam|pw-from-$lost\$" <<<"$saved")" = 1 ] ||
  fail "node $lost's pair does not stand exactly once: $saved"
[ -z "$(conflict_copies a)" ] || fail "the second conflict copy is still on node a"
echo "the pair that both nodes merged stands once; the second copy is gone on node a"

st_scan a
no_copy_on_b() { [ -z "$(conflict_copies b)" ]; }
within 60 "node b still holds the conflict copy" no_copy_on_b
same_list_on_b() { cmp -s "$work/a/folder/sitelist.txt" "$work/b/folder/sitelist.txt"; }
within 60 "node b did not receive the saved list" same_list_on_b
within 60 "the nodes did not settle on the same files after the save" st_in_step
[ "$(cd "$work/b/folder" && find . -path ./.stfolder -prune -o -type f -print)" = ./sitelist.txt ] ||
  fail "node b's folder holds more than the list: $(ls -A "$work/b/folder")"
echo "node b holds the same list and no conflict copy"
