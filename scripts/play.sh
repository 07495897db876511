#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build
if [ ! -x build/bin/client ]; then
  echo "The client is not built yet: the build finished, but there is no game to start."
  exit 0
fi
cd build/bin
exec ./client "$@"
