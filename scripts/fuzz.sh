#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan into build-fuzz and runs each for a fixed
# number of inputs. Fails when a target finds a crash (the input is left in build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
runs="${FUZZ_RUNS:-300000}"

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAWL_SANITIZE=ON \
  -DBRAWL_BUILD_CLIENT=OFF -DBRAWL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }

targets=(net_decode_fuzz)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
  work="$dir/corpus/$target"
  mkdir -p "$work"
  seeds=()
  if [ -d "fuzz/corpus/$target" ]; then seeds=("fuzz/corpus/$target"); fi
  echo "== $target: $runs runs =="
  "$dir/bin/$target" -runs="$runs" -seed=1 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/$target-" "$work" "${seeds[@]}"
done
