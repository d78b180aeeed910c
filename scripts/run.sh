#!/usr/bin/env bash
# Builds Lockvane and opens it: installs what is missing first.
set -euo pipefail
lv_root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$lv_root"
source scripts/deps.sh
lv_install_missing

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF -DLV_BENCH=ON >/dev/null
cmake --build build/release -j"$(nproc)"
for t in win32 win64; do
  tc=$([ $t = win32 ] && echo i686 || echo x86_64)
  cmake -S . -B build/$t -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-$tc.cmake >/dev/null
  cmake --build build/$t -j"$(nproc)"
done

app=build/release/src/platform/qt/sitelist
if [ ! -x "$app" ]; then
  echo "Built the core and its benchmarks; the window does not exist yet, so there is nothing to open."
  exit 0
fi
exec "$app" "$@"
