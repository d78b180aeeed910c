#!/usr/bin/env bash
# The real program under a real X session manager (xsm), on a real X server. xsm's Checkpoint
# asks every client to save its state while the session goes on: the program saves its list and
# stays. Its Shutdown ends the session: with a question pending (another program wrote the file
# since the last save) the program asks nothing, keeps the window's list in a recovery copy and
# ends, the file as the other program left it; "Immediately" ends the session with no request to
# save, only the session manager's last word. Arguments: the program. It starts a display of its
# own.
set -euo pipefail
sitelist=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
source "$here/../../scripts/xdisplay.sh"
xsm_pid=""
cleanup() {
  [ -n "$xsm_pid" ] && kill "$xsm_pid" 2>/dev/null || true
  pkill -KILL -f "$work/start-sitelist" 2>/dev/null || true
  kill "${lv_x_pids[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/script_steps.sh"

lv_start_xvfb 80 "$work/xvfb.log"
lv_start_openbox "$work/openbox.log"

old=$'b.example\r\nbob\r\npw-b\r\n'
other=$'written.by.another.copy\r\nu\r\np\r\n'
added=$'a.example\r\nnonamed_user\r\nno_password\r\n'
added_c=$'c.example\r\nnonamed_user\r\nno_password\r\n'
recovery=sitelist.txt.~lv-recovery

# xsm starts the clients that ~/.xsmstartup names, and they find it through SESSION_MANAGER.
mkdir -p "$work/home" "$work/run/bin"
cat >"$work/start-sitelist" <<EOF
#!/bin/sh
cd "$work/run"
PATH="$work/run/bin:\$PATH" exec "$sitelist" >"$work/log" 2>&1
EOF
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/run/starts"\n' "$work" >"$work/run/bin/xdg-open"
chmod +x "$work/start-sitelist" "$work/run/bin/xdg-open"
echo "$work/start-sitelist" >"$work/home/.xsmstartup"
cd "$work/run"

program_running() { pgrep -f "^$sitelist" >/dev/null; }
expect_file() {
  printf '%s' "$1" | cmp -s - "${3:-sitelist.txt}" ||
    fail "$2: ${3:-the file} holds $(od -c "${3:-sitelist.txt}" 2>&1 | head -5)"
}

# The absolute centres of a window's widgets (Xt makes each a window of its own), one "x y" per
# line, from the lowest row up and each row from the left.
widgets() {
  xwininfo -id "$1" -tree | sed -n 's/.*()  \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  +\([-0-9]*\)+\([-0-9]*\)$/\1 \2 \3 \4/p' |
    awk '{ print $3 + int($1 / 2), $4 + int($2 / 2) }' | sort -k2,2nr -k1,1n
}
# The n-th widget of the lowest row of the window named $1.
click_bottom() {
  local window point
  window=$(window_named "$1")
  xdotool windowactivate --sync "$window"
  sleep 0.3  # the window manager may still move a box that has just come up
  point=$(widgets "$window" | sed -n "${2}p")
  xdotool mousemove ${point} click 1
}

# A session of its own: xsm starts what .xsmstartup names only where no session was saved.
start_session() {
  rm -f starts
  printf '%s' "$old" >sitelist.txt
  rm -f "$work/home/.XSM-"*
  HOME="$work/home" xsm >"$work/xsm.log" 2>&1 &
  xsm_pid=$!
  wait_for has_window '^xsm: ' || fail "xsm did not start: $(cat "$work/xsm.log")"
  wait_for has_window "$main_window" || fail "xsm did not start the program"
}

# Adds an entry of this address through the window: Add, then Open URL, whose opener records it.
add() {
  xdotool windowactivate --sync "$(window_named "$main_window")"
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return alt+o
  wait_for grep -q "$1" starts || fail "Add and Open URL of $1 were not handled"
}

# xsm's main window: Checkpoint at the left of its lower row, Shutdown (a menu) at its right. A
# first checkpoint names the session, in the field at the top right of xsm's box.
checkpoint() {
  local field
  click_bottom '^xsm: ' 1
  wait_for has_window '^Checkpoint$' || fail "xsm showed no checkpoint box"
  field=$(widgets "$(window_named '^Checkpoint$')" | sort -k2,2n | head -2 | sort -k1,1nr | head -1)
  xdotool mousemove ${field} click 1
  xdotool type --delay 10 lvtest
  click_bottom '^Checkpoint$' 1
}
# Shutdown's menu: 1 "With Checkpoint", 2 "Immediately".
shutdown() {
  local window button menu
  window=$(window_named '^xsm: ')
  xdotool windowactivate --sync "$window"
  button=$(widgets "$window" | sed -n 2p)
  xdotool mousemove ${button} mousedown 1
  sleep 0.5
  # The menu: the top-most window without a name of the size of two entries.
  menu=$(xwininfo -root -children |
    sed -n 's/.*(has no name): ()  \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\) .*/\1 \2 \3 \4/p' |
    awk '$2 > 30 && $2 < 100 && $1 > 60 { print; exit }')
  [ -n "$menu" ] || fail "the Shutdown menu did not open"
  read -r w h x y <<<"$menu"
  xdotool mousemove $((x + w / 2)) $((y + h * (2 * $1 - 1) / 4)) sleep 0.2 mouseup 1
  if [ "$1" = 1 ]; then
    wait_for has_window '^Shutdown$' || fail "xsm showed no shutdown box"
    click_bottom '^Shutdown$' 1
  fi
}

# Checkpoint: saved, and the program goes on.
start_session
add a.example
checkpoint
wait_for cmp -s <(printf '%s' "$added$old") sitelist.txt ||
  expect_file "$added$old" "the checkpoint"
sleep 1
no_window '^Checkpoint$' || { import -window root /tmp/cp.png; fail "the checkpoint box stayed up"; }
program_running || fail "the program ended at the checkpoint"
has_window "$main_window" || fail "the window closed at the checkpoint"
echo "Checkpoint: the list was saved and the program went on"

# Shutdown with a question pending: no box, the list kept aside, the program gone.
add c.example
printf '%s' "$other" >sitelist.txt
shutdown 1
wait_for sh -c "! pgrep -f '^$sitelist'" || fail "the program did not end with the session"
no_window '^Attention!$' || fail "a box came up at the session's end"
expect_file "$other" "the shutdown"
expect_file "$added$old$added_c" "the shutdown" "$(ls sitelist.txt.~lv-recovery* | head -1)"
echo "Shutdown with a question pending: the file was left as it was, the list kept aside"
wait "$xsm_pid" 2>/dev/null || true
xsm_pid=""

# The session saved at that shutdown does not bring the program back: it would start elsewhere
# than in the list's folder, with the session's id, an argument the program refuses.
HOME="$work/home" xsm -session lvtest >"$work/xsm.log" 2>&1 &
xsm_pid=$!
wait_for has_window '^xsm: ' || fail "xsm did not start the saved session"
sleep 2
! grep -q 'unknown argument' "$work/xsm.log" || fail "the saved session restarted the program: $(cat "$work/xsm.log")"
program_running && fail "the saved session restarted the program"
kill "$xsm_pid"
wait "$xsm_pid" 2>/dev/null || true
xsm_pid=""
echo "The saved session: the program was not started again"

# Shutdown Immediately, the session manager's last word alone, with the exit's merge pending:
# the end's path, never the exit's boxes.
rm -f sitelist.txt.~lv-recovery*
start_session
add a.example
printf '%s' "$other" >sitelist.txt
shutdown 2
wait_for sh -c "! pgrep -f '^$sitelist'" || fail "Shutdown Immediately did not end the program"
expect_file "$other" "Shutdown Immediately"
expect_file "$added$old" "Shutdown Immediately" "$recovery"
echo "Shutdown Immediately: the program ended by the session's end path, the list kept aside"
