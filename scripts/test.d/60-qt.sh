step "Qt program and its GUI tests (offscreen; then Xvfb with openbox)"
cmake -S . -B build/qt -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_WERROR=ON -DLV_SANITIZE=ON \
  -DLV_QT=ON >/dev/null
cmake --build build/qt -j"$jobs" --target sitelist qt_window_test
# Qt keeps caches for the whole process: only memory errors count here, not leaks.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/qt -L qt -LE xvfb --output-on-failure

# A display of our own for the desktop test: the first free number from 63 on.
lv_qt_display=63
while [ -e "/tmp/.X11-unix/X$lv_qt_display" ] || [ -e "/tmp/.X$lv_qt_display-lock" ]; do
  lv_qt_display=$((lv_qt_display + 1))
done
(
  Xvfb ":$lv_qt_display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  wm=""
  trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$lv_qt_display" ] && break
    sleep 0.1
  done
  DISPLAY=":$lv_qt_display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  DISPLAY=":$lv_qt_display" ASAN_OPTIONS=detect_leaks=0 \
    ctest --test-dir build/qt -L xvfb --output-on-failure
)
