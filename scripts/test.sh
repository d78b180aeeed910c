#!/usr/bin/env bash
# Runs every test: installs what is missing, builds natively (with ASan and UBSan), for
# 64-bit Windows (tests under wine64) and for 32-bit Windows (the product).
set -euo pipefail
lv_root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$lv_root"
source scripts/deps.sh
lv_install_missing

jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

step "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

step "native build and unit tests (ASan, UBSan)"
cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_WERROR=ON -DLV_SANITIZE=ON >/dev/null
cmake --build build/native -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/native --output-on-failure

step "Windows x86_64 build, unit tests under wine64"
lv_wine_prefix
cmake -S . -B build/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$lv_wine" >/dev/null
cmake --build build/win64 -j"$jobs"
ctest --test-dir build/win64 --output-on-failure

step "Windows i686 build (the product)"
cmake -S . -B build/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DLV_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake -DLV_TESTS=OFF >/dev/null
cmake --build build/win32 -j"$jobs"

step "fuzzing the reader briefly"
if [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DLV_FUZZ=ON -DLV_TESTS=OFF >/dev/null
  cmake --build build/fuzz -j"$jobs" --target fuzz_reader
  mkdir -p build/fuzz/corpus
  build/fuzz/fuzz/fuzz_reader -max_total_time=20 -max_len=4096 build/fuzz/corpus fuzz/seeds
fi

step "all tests passed"
