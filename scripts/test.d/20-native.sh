step "native build and unit tests (ASan, UBSan)"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_WERROR=ON -DLV_TESTS=ON -DLV_SANITIZE=ON \
  -DLV_QT=OFF >/dev/null
cmake --build build/native -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/native --output-on-failure
