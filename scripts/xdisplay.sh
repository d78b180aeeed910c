# Sourced: a virtual X display and a window manager of our own, for the desktop tests and
# benchmarks. Each function adds the pid of what it starts to lv_x_pids; the caller ends them.
lv_x_pids=()

# Starts Xvfb on the first free display from $1, exports DISPLAY and waits until it answers.
# Its output goes to $2. $3, if given, is the screen's WIDTHxHEIGHTxDEPTH.
lv_start_xvfb() {
  local display=$1 log=$2 screen=${3:-1280x1024x24} _
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 "$screen" -nolisten tcp >"$log" 2>&1 &
  lv_x_pids+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $DISPLAY"; cat "$log"; return 1; }
}

# Starts openbox on DISPLAY, with the settings file $2 if given, and waits until it manages
# the screen. Its output goes to $1. An openbox that ends at once (on a busy machine it has
# been seen to miss a display that had just answered) is started again, twice at most.
lv_start_openbox() {
  local log=$1 attempt pid _
  for attempt in 1 2 3; do
    openbox ${2:+--config-file "$2"} >"$log" 2>&1 &
    pid=$!
    lv_x_pids+=($pid)
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && break  # running, yet managing nothing: no point in another
    sleep 0.5
  done
  echo "openbox did not start on $DISPLAY"
  cat "$log"
  return 1
}
