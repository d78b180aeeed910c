step "Windows programs under Wine: sitelist.exe's resources, then the program on Xvfb"
# The builds of the steps before, configured again in case this step runs alone.
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON -DLV_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$lv_wine" >/dev/null
cmake --build build/win64 -j"$jobs" --target sitelist lv_wine_e2e lv_wine_dpi lv_recorder lv_fake_winhlp32
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DLV_TESTS=OFF >/dev/null
cmake --build build/win32 -j"$jobs" --target sitelist
LV_WINE="$lv_wine" bash tests/wine/run.sh build/win64 build/win32
