step "32-bit core: the store, ui and generator unit tests built for i686 Linux, run under qemu-i386"
# The product is 32-bit, and this kernel runs no 32-bit code: user-mode emulation runs them.
# Every test runs there, mounts, locks and forks included. No ICU: it has no 32-bit build here.
cmake -S . -B build/i386 -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLV_WERROR=ON -DLV_TESTS=ON \
  -DLV_QT=OFF -DLV_ICU=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-linux-i686.cmake >/dev/null
cmake --build build/i386 -j"$jobs" --target tests/os/all tests/store/all tests/ui/all tests/generate/all
for dir in os store ui generate; do
  ctest --test-dir "build/i386/tests/$dir" --output-on-failure
done
