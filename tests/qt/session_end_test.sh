#!/usr/bin/env bash
# The end of a session for the real program on a real X server: an entry added through the
# window, then SIGTERM, SIGHUP or SIGINT as a logout, a shutdown, a closed terminal or Ctrl+C in
# the terminal sends them. The program saves the entry and ends with status 0. With the exit's
# merge box up (another program wrote the file since the load), or with a question pending (a
# second name), it ends the same way, leaves the file as it was and keeps the window's list in a
# recovery copy, which the next start offers; Yes brings the entry back. With another box up it
# ends too. Arguments: the program. It starts a display of its own.
set -euo pipefail
sitelist=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
pid=""
target=""
source "$here/../../scripts/xdisplay.sh"
cleanup() {
  [ -n "$target" ] && kill -KILL "$target" 2>/dev/null || true  # a tracer's kill leaves it running
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  kill "${lv_x_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/script_steps.sh"
running() { kill -0 "$pid" 2>/dev/null; }

lv_start_xvfb 75 "$work/xvfb.log"
lv_start_openbox "$work/openbox.log"

old=$'b.example\r\nbob\r\npw-b\r\n'
other=$'written.by.another.copy\r\nu\r\np\r\n'
added=$'a.example\r\nnonamed_user\r\nno_password\r\n'

# Starts the program on a list of one entry and adds a second through the window. The opener
# that Open URL starts records the address: once it has, the Add before it has been handled.
# SIGINT as a terminal's foreground program has it: a background job of a script ignores it.
# Arguments, if any: a tracer the program runs under; $target is then the program's own pid.
start_and_add() {
  rm -rf "$work/run" && mkdir -p "$work/run/bin"
  cd "$work/run"
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/run/starts"\n' "$work" >bin/xdg-open
  chmod +x bin/xdg-open
  printf '%s' "$old" >sitelist.txt
  PATH="$work/run/bin:$PATH" env --default-signal=INT "$@" "$sitelist" >"$work/log" 2>&1 &
  pid=$!
  target=$pid
  if [ $# -gt 0 ]; then
    wait_for pgrep -P "$pid" -x sitelist || fail "the program did not start under $1"
    target=$(pgrep -P "$pid" -x sitelist)
  fi
  wait_for has_window "$main_window" || fail "the main window did not show"
  xdotool windowactivate --sync "$(window_named "$main_window")"
  xdotool type --delay 5 a.example   # the URL field has the focus, its hint selected
  xdotool key Return alt+o           # Add, then Open URL
  wait_for grep -q a.example starts || fail "Add and Open URL were not handled"
}

# Sends the signal and waits for the program to end; its status must be 0.
end_with() {
  kill "-$1" "$target"
  wait_for sh -c "! kill -0 $pid" || fail "SIG$1 did not end the program"
  local status=0
  wait "$pid" || status=$?
  pid="" target=""
  [ "$status" = 0 ] || fail "SIG$1: exit status $status"
}

expect_file() {
  printf '%s' "$1" | cmp -s - "${3:-sitelist.txt}" ||
    fail "$2: ${3:-the file} holds $(od -c "${3:-sitelist.txt}" 2>&1 | head -5)"
}
recovery=sitelist.txt.~lv-recovery

# Answers the box up, captioned Attention!, with the key given.
answer() {
  wait_for has_window '^Attention!$' || fail "$2: no box came up"
  xdotool windowactivate --sync "$(window_named '^Attention!$')"
  xdotool key "$1"
  wait_for no_window '^Attention!$' || fail "$2: the box stayed up"
}

for signal in TERM HUP INT; do
  start_and_add
  end_with "$signal"
  expect_file "$added$old" "SIG$signal"
  echo "SIG$signal: the added entry was saved and the program ended with status 0"

  start_and_add
  printf '%s' "$other" >sitelist.txt
  xdotool key alt+x
  wait_for has_window '^Attention!$' || fail "Exit showed no merge box"
  end_with "$signal"
  expect_file "$other" "SIG$signal with the merge box up"
  expect_file "$added$old" "SIG$signal with the merge box up" "$recovery"
  echo "SIG$signal with the merge box up: the file was left as it was, the list kept aside"
done

# A second name, standing: every exit asks about it, so the end keeps the list aside; the next
# start offers it, Yes brings the entry back, and the exit's save takes the copy away.
start_and_add
ln sitelist.txt copy.txt
end_with TERM
expect_file "$old" "SIGTERM with a second name"
expect_file "$added$old" "SIGTERM with a second name" "$recovery"
"$sitelist" >"$work/log" 2>&1 &
pid=$!
target=$pid
answer alt+y "the next start's offer of the recovery copy"
wait_for has_window "$main_window" || fail "the main window did not show after the offer"
xdotool windowactivate --sync "$(window_named "$main_window")"
xdotool key alt+x
answer alt+y "the exit's question about the second name"
wait_for sh -c "! kill -0 $pid" || fail "the exit after the merge did not end the program"
wait "$pid" || fail "the exit after the merge: status $?"
pid="" target=""
expect_file "$added$old" "the exit after the recovery copy's merge"
[ ! -e "$recovery" ] || fail "the recovery copy stayed after the save"
echo "SIGTERM with a second name: the next start offered the list kept aside, and Yes saved it"

# Ctrl+C again while the save runs: strace sends SIGINT as the main thread enters its first
# fsync, the save's of its new copy, before the renames that mark that copy whole and put it in
# the list's place. The save goes on to its end, and so does the program.
start_and_add strace -o "$work/strace" -e trace=fsync,rename,renameat,renameat2 -e signal=INT \
  -e inject=fsync:signal=INT:when=1
end_with INT
at_save='^fsync([0-9]*) = 0 --- SIGINT {si_signo=SIGINT, si_code=SI_KERNEL} --- '
at_save+='rename(.*/sitelist\.txt\.~lw[a-z0-9]*") = 0 rename(.*/sitelist\.txt") = 0'
trace=$(grep -v SI_USER "$work/strace" | sed -n 1,4p | tr -s ' \n' ' ')
grep -q "$at_save" <<<"$trace" ||
  fail "the second SIGINT did not come before the save's rename: $(cat "$work/strace")"
expect_file "$added$old" "SIGINT again during the save"
echo "SIGINT again during the save: the entry was saved and the program ended with status 0"

# A box up (F1's help) when the session ends: it does not keep the program from ending.
start_and_add
xdotool key F1
wait_for has_window '^Help$' || fail "F1 showed no help box"
end_with TERM
expect_file "$added$old" "SIGTERM with a box up"
echo "SIGTERM with a box up: the entry was saved and the program ended"
