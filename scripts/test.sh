#!/usr/bin/env bash
# Set up, build and run every test: the normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing
# run of each fuzz target when clang is there.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

CMAKE_ARGS="-DLUMIVUE_WERROR=ON" scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$jobs"

BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DLUMIVUE_WERROR=ON -DLUMIVUE_SANITIZE=ON -DLUMIVUE_BENCH=OFF" scripts/setup.sh
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The libraries are instrumented too, so the fuzzer sees coverage inside the
# code under test; each target starts from its seed corpus and writes what it
# finds into the build folder, never into the checked-in seeds.
if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DLUMIVUE_FUZZ=ON -DLUMIVUE_BENCH=OFF -DLUMIVUE_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
  cmake --build build-fuzz --target fuzz_command_loop fuzz_frame_decoder
  for target in fuzz_command_loop fuzz_frame_decoder; do
    mkdir -p "build-fuzz/$target-corpus"
    "build-fuzz/$target" -max_total_time=30 -max_len=4096 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
      "build-fuzz/$target-corpus" "fuzz/corpus/$target"
  done
fi
