#!/usr/bin/env bash
# The program as a Wayland client, natively, on a headless Weston of its own: the window is
# on the compositor's screen (Weston's own screenshot shows it), and pressing "E&xit" through
# the accessibility bus, as a screen reader does (the compositor has no keyboard), ends it
# with sitelist.txt written back. The screenshot stays in the results folder.
# Arguments: the program, the directory for the screenshot.
set -euo pipefail
sitelist=$1
results=$2
mkdir -p "$results"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/script_steps.sh"
# Its own report: Weston's log as well as the program's.
fail() {
  echo "FAIL: $*"
  for f in weston.log log; do
    [ -f "$work/$f" ] && sed "s/^/  $f: /" "$work/$f" | tail -20
  done
  exit 1
}

# Nothing of X: the program must not find a display to fall back on.
unset DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=lv-wayland-$$
# Pixman draws into memory, so that the screenshooter (--debug) has pixels to read.
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --idle-time=0 \
  --socket="$socket" --debug >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"

# A session bus with the accessibility bus on it.
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)

mkdir "$work/run"
cd "$work/run"
# Lines ended by LF alone: the save writes them back with CR LF.
printf 'https://a.example/\nann\npw-a\n' >sitelist.txt
WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  LV_REPORT_SHOWN=1 "$sitelist" >"$work/log" 2>&1 &
pid=$!
pids+=($pid)
wait_for grep -q '^lockvane-shown ' "$work/log" || fail "the window was not shown on Wayland"

# Weston's picture of its screen holds the window: a large light area on the dark desktop, once
# the compositor's animation of a new window has ended (it can take a second or two).
mkdir "$work/shots"
light_area() {
  convert "$1" -colorspace gray -threshold 80% -define connected-components:verbose=true \
    -connected-components 4 null: | awk '$NF == "gray(255)" { split($2, g, /[x+]/);
    if (g[1] * g[2] > best) { best = g[1] * g[2]; area = $2 } } END { print area }'
}
# Whether an area (width x height + x + y) is the size of the main window.
window_sized() {
  local width=${1%%x*} rest=${1#*x}
  [ -n "$1" ] && [ "$width" -ge 600 ] && [ "${rest%%+*}" -ge 400 ]
}
window=""
for _ in $(seq 20); do
  rm -f "$work"/shots/*.png
  (cd "$work/shots" && WAYLAND_DISPLAY=$socket timeout 10 weston-screenshooter) ||
    fail "weston-screenshooter failed"
  shot=$(ls "$work"/shots/*.png)
  window=$(light_area "$shot")
  window_sized "$window" && break
  sleep 0.25
done
cp "$shot" "$results/wayland-main-window.png"
echo "the window on Weston's screen (width x height + x + y): ${window:-none}"
window_sized "$window" ||
  fail "no window on Weston's screen (largest light area: ${window:-none})"

# E&xit, pressed through its accessible action.
/usr/bin/python3 - <<'EOF' || fail "no Exit button on the accessibility bus"
import sys, time
import pyatspi

def exit_button(app):
    return pyatspi.findDescendant(
        app, lambda a: a.getRoleName() == "push button" and a.name.replace("&", "") == "Exit")

end = time.monotonic() + 10
while time.monotonic() < end:
    for app in pyatspi.Registry.getDesktop(0):
        button = exit_button(app) if app is not None else None
        if button is not None:
            button.queryAction().doAction(0)
            sys.exit(0)
    time.sleep(0.2)
sys.exit(1)
EOF
wait_for sh -c "! kill -0 $pid" || fail "the program did not end after Exit"
expected=$(printf 'https://a.example/\r\nann\r\npw-a\r\n')
[ "$(cat sitelist.txt)" = "$expected" ] || fail "sitelist.txt after Exit: $(od -c sitelist.txt)"
echo "shown on Wayland, ended by Exit, sitelist.txt written; screenshot in $results"
