step "Qt program and its GUI tests (offscreen, at three scales, on Wayland; then Xvfb with openbox)"
cmake -S . -B build/qt -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_WERROR=ON -DLV_SANITIZE=ON \
  -DLV_QT=ON >/dev/null
cmake --build build/qt -j"$jobs" --target sitelist qt_window_tests
# Qt keeps caches for the whole process: only memory errors count here, not leaks.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/qt -L qt -LE xvfb --output-on-failure

# A display of our own for the desktop test, with a window manager.
(
  source scripts/xdisplay.sh
  trap 'kill "${lv_x_pids[@]}" 2>/dev/null || true' EXIT
  lv_start_xvfb 63 /dev/null
  lv_start_openbox /dev/null
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build/qt -L xvfb --output-on-failure
)
