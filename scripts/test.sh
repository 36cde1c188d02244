#!/usr/bin/env bash
# Set up, build and run every test, in stages that fail fast: the quick
# checks first, then the unit tests, the end-to-end tests, the end-to-end
# tests again on a machine kept busy, everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short fuzzing run of each fuzz target.
# Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
ctest_args=(--output-on-failure -j "$jobs")
sanitizer_env=(ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

stage_started=$SECONDS
stage() {
  echo "== ${1}: $((SECONDS - stage_started)) s since the start"
}

stage "set-up and the quick checks"
# Installs every package, then builds only what the quick checks need.
CMAKE_ARGS="-DLUMIVUE_WERROR=ON" BUILD_TARGETS="layers_tests" scripts/setup.sh
scripts/check-format.sh
ctest --test-dir build "${ctest_args[@]}" -R '^(IncludeRule|IncludeRules)'

stage "build"
cmake --build build

stage "unit tests"
ctest --test-dir build "${ctest_args[@]}" -L unit

stage "end-to-end tests"
ctest --test-dir build "${ctest_args[@]}" -L e2e

stage "end-to-end tests on a busy machine"
# A test that passes only on a quiet machine fails here rather than on a
# newcomer's. The load stops by itself should this script die first.
scripts/busy-cores.sh 1800 &
load=$!
trap 'kill "$load" 2>/dev/null || true' EXIT
ctest --test-dir build "${ctest_args[@]}" -L e2e
kill "$load"
wait "$load" || true
trap - EXIT

stage "sanitizers"
BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_ARGS="-DLUMIVUE_WERROR=ON -DLUMIVUE_SANITIZE=ON -DLUMIVUE_BENCH=OFF" scripts/setup.sh
env "${sanitizer_env[@]}" ctest --test-dir build-asan "${ctest_args[@]}"

stage "fuzzing"
# The libraries are instrumented too, so the fuzzer sees coverage inside the
# code under test; each target starts from its seed corpus and writes what it
# finds into the build folder, never into the checked-in seeds.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMIVUE_FUZZ=ON -DLUMIVUE_TESTS=OFF -DLUMIVUE_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
cmake --build build-fuzz --target fuzz_command_loop fuzz_frame_decoder
for target in fuzz_command_loop fuzz_frame_decoder; do
  mkdir -p "build-fuzz/$target-corpus"
  "build-fuzz/$target" -max_total_time=30 -max_len=4096 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/ \
    "build-fuzz/$target-corpus" "fuzz/corpus/$target"
done
stage "done"
