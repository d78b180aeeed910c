step "crash sweeps: a save killed at each system call, and cut off as by a power failure"
# A build of its own without sanitizers: the sweeps start the tool about a thousand times, and
# under ASan each start costs ten times as much.
cmake -S . -B build/crash -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON -DLV_TESTS=ON \
  -DLV_QT=OFF >/dev/null
cmake --build build/crash -j"$jobs" --target crash_tool
failed=0
LV_CRASH_TESTS=1 ctest --test-dir build/crash -L crash --output-on-failure || failed=1

# crash_tool.exe under wine64, in the build of the Windows unit tests (30-win64).
lv_wine_prefix
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON -DLV_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$lv_wine" >/dev/null
cmake --build build/win64 -j"$jobs" --target crash_tool
LV_CRASH_TESTS=1 ctest --test-dir build/win64 -L crash --output-on-failure || failed=1
[ "$failed" -eq 0 ]
