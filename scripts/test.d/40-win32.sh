step "Windows i686 build (the product)"
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DLV_TESTS=OFF >/dev/null
cmake --build build/win32 -j"$jobs"
