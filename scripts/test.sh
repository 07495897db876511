#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300

echo "== Sanitizer (ASan + UBSan) run =="
bash scripts/build.sh build-asan -DBRAWL_SANITIZE=ON -DBRAWL_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600

if [ -x scripts/fuzz.sh ]; then
  echo "== Fuzz run =="
  bash scripts/fuzz.sh
fi
