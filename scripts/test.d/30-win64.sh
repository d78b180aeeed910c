step "Windows x86_64 build, unit tests under wine64"
lv_wine_prefix
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON -DLV_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$lv_wine" >/dev/null
cmake --build build/win64 -j"$jobs"
ctest --test-dir build/win64 --output-on-failure
