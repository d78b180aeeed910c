step "fuzz the store file reader (clang, libFuzzer, 20 s)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLV_FUZZ=ON -DLV_TESTS=OFF -DLV_QT=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_reader
mkdir -p build/fuzz/corpus
# New inputs go to the first directory; the seeds stay as they are.
build/fuzz/fuzz/fuzz_reader -max_total_time=20 -timeout=10 -print_final_stats=1 \
  build/fuzz/corpus fuzz/seeds
