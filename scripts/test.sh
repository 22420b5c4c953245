#!/usr/bin/env bash
# The test command: installs what is missing, configures, builds and runs every test.
# The database tests also run on a throwaway PostgreSQL server on a loopback port.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel

if [ -f "$root/scripts/postgres.sh" ]; then
  # shellcheck source=/dev/null
  source "$root/scripts/postgres.sh"
  trap postgres_stop EXIT  # before the start, so that an interrupted start is cleaned up too
  postgres_start
fi

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
