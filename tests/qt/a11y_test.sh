#!/usr/bin/env bash
# The program as a screen reader meets it: AT-SPI on a session bus of our own, the program
# with its accessibility on, and a11y_test.py walking and driving the window through it.
# Then the file must hold what was done there.
# Arguments: the program, a11y_test.py. Exit 77 (skip) without a display.
set -euo pipefail
sitelist=$1
script=$(realpath "$2")
if [ -z "${DISPLAY:-}" ]; then
  echo "no DISPLAY: skipped"
  exit 77
fi
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/script_steps.sh"

eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress || fail "the accessibility bus did not come up"

cd "$work"
printf 'b.example\r\nbob\r\npw-b\r\n' >sitelist.txt
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$sitelist" >log 2>&1 &
pid=$!
pids+=("$pid")
timeout 120 /usr/bin/python3 "$script" "$pid" || fail "the window as AT-SPI shows it"
wait_for sh -c "! kill -0 $pid" || fail "Exit pressed through AT-SPI did not end the program"
expected=$(printf 'https://alpha.example.com/login work\r\nann\r\npw-a\r\nwww.bravo.example.org\r\nbo\r\npw-o\r\n')
[ "$(cat sitelist.txt)" = "$expected" ] || fail "sitelist.txt after exit: $(od -c sitelist.txt)"
