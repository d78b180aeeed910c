step "fuzz the store file reader and the import's CSV reader (clang, libFuzzer, 20 s + 10 s)"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLV_FUZZ=ON -DLV_TESTS=OFF -DLV_QT=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target fuzz_reader fuzz_csv
mkdir -p build/fuzz/corpus build/fuzz/corpus_csv
# New inputs go to the first directory; the seeds stay as they are.
build/fuzz/fuzz/fuzz_reader -max_total_time=20 -timeout=10 -print_final_stats=1 \
  build/fuzz/corpus fuzz/seeds
build/fuzz/fuzz/fuzz_csv -max_total_time=10 -timeout=10 -print_final_stats=1 \
  build/fuzz/corpus_csv fuzz/seeds_csv
