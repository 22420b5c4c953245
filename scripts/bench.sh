#!/usr/bin/env bash
# The benchmark command: builds Release into build-bench/, runs every benchmark and prints
# each figure beside its target, then runs one simulated hour under valgrind for leaks.
# It reports and is not a test: it exits 0 whatever the figures say.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

"$root/scripts/install-deps.sh"
if ! command -v valgrind >/dev/null; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    valgrind >/dev/null
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVEK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vek_bench >/dev/null
bench=$build/bench/vek_bench

model=$(lscpu | sed -n 's/^Model name: *//p')
echo "Machine: $(nproc) cores, $model, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
"$bench" || echo "The benchmark program failed (exit $?)."

echo
echo "valgrind: one simulated hour (SimulatedDay/1)"
log=$(mktemp)
if valgrind --leak-check=full --errors-for-leak-kinds=definite,indirect --error-exitcode=3 \
     "$bench" --benchmark_filter='^SimulatedDay/1/' >"$log" 2>&1; then
  verdict="ok"
else
  verdict="MISSED"
fi
lost=$(sed -n 's/^==[0-9]*== *\(definitely\|indirectly\) lost: \([0-9,]*\) bytes.*/\2/p' "$log" |
  tr -d ',' | awk '{ sum += $1 } END { print sum + 0 }')
errors=$(sed -n 's/^==[0-9]*== ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -1)
echo "  leaked (definitely + indirectly lost): $lost bytes   target 0 bytes, no error   $verdict"
echo "  valgrind errors: ${errors:-unknown}"
if [ "$verdict" != ok ]; then
  grep -E '^==[0-9]+== +((definitely|indirectly) lost|ERROR SUMMARY)' "$log" || true
fi
rm -f "$log"
exit 0
