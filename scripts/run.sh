#!/usr/bin/env bash
# Builds Lockvane and opens it: installs what is missing first.
set -euo pipefail
lv_root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$lv_root"
source scripts/deps.sh
lv_install_missing

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target sitelist
# The product, sitelist.exe for 32-bit Windows, is built beside it.
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_TESTS=OFF \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake >/dev/null
cmake --build build/win32 -j"$(nproc)" --target sitelist
echo "Built build/win32/src/platform/win32/sitelist.exe; opening the Linux program."

exec build/release/src/platform/qt/sitelist "$@"
