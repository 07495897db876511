#!/usr/bin/env bash
# Builds the fuzz targets with clang, ASan and UBSan into build-fuzz and runs each: the
# decoders for a fixed number of inputs, the whole server (slower: real sockets, real ticks)
# for a fixed time. Fails when a target finds a crash (the input is left in build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
runs="${FUZZ_RUNS:-300000}"
server_seconds="${FUZZ_SERVER_SECONDS:-120}"

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRAWL_SANITIZE=ON \
  -DBRAWL_BUILD_CLIENT=OFF -DBRAWL_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }

targets=(net_decode_fuzz server_fuzz)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# target, then its limit
run() {
  local target="$1"; shift
  local work="$dir/corpus/$target"
  mkdir -p "$work"
  local seeds=()
  if [ -d "fuzz/corpus/$target" ]; then seeds=("fuzz/corpus/$target"); fi
  echo "== $target: $* =="
  "$dir/bin/$target" "$@" -seed=1 -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/$target-" "$work" "${seeds[@]}"
}
run net_decode_fuzz -runs="$runs"
run server_fuzz -max_total_time="$server_seconds" -timeout=30
