#!/usr/bin/env bash
# The run command: installs what is missing, builds, prepares a demo program folder and
# runs vekinner over the turnstile simulator through the demo's scenario, then prints the
# day's log, what each turnstile showed and did, and the used marks of the QR codes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
demo=$build/demo-run

"$root/scripts/install-deps.sh"

echo "Building ..."
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$build" --parallel --target vekinner innersim vekinner_demo; } \
     >"$build/demo-build.log" 2>&1; then
  cat "$build/demo-build.log"
  echo "The build failed." >&2
  exit 1
fi

echo "Preparing the demo folder $demo ..."
rm -rf "$demo"
mkdir -p "$demo"
cp "$build/app/vekinner" "$build/sim/export/libinnersim.so" "$demo/"
cp "$root/demo/VekInner.ini" "$root/demo/scenario.txt" "$demo/"
"$build/demo/vekinner_demo" database "$demo/pos.db" \
  "$root/platform/database/schema/sqlite.sql" "$root/demo/sales.sql"
# The connection string goes in on standard input, never on a command line.
printf 'sqlite3://db=%s\n' "$demo/pos.db" |
  "$build/demo/vekinner_demo" registry "$demo/VekInner.ini" "$demo/registry.reg"

# A runtime folder of the demo's own: its lock never meets an instance already running.
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export INNERSIM_SCENARIO=$demo/scenario.txt INNERSIM_TRACE=$demo/trace.txt
if [ -z "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  # Without a display there is no tray; Qt's tray icon then warns about a signal that only
  # its X11 platform has.
  export QT_LOGGING_RULES="qt.core.qobject.connect=false"
fi

log=$demo/LogController$(date +%d%m).txt
echo "Running vekinner (branch 0001, cash register 101) through the scenario, about 30 s ..."
"$demo/vekinner" 0001_101_ 2>"$demo/stderr.txt" &
pid=$!

# The scenario ends with turnstile 4 reconnected; give it a moment to come on line.
for _ in $(seq 1 900); do
  grep -qa "Inner: 4 reconectar retorno: 0" "$log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?

echo
echo "==== $(basename "$log") (the day's log) ===="
iconv -f WINDOWS-1252 -t UTF-8 "$log" | tr -d '\r'
echo
echo "==== What each turnstile showed and did (from the simulator's trace) ===="
"$build/demo/vekinner_demo" report "$demo/trace.txt" "$demo/pos.db"
if [ -s "$demo/stderr.txt" ]; then
  echo
  echo "==== vekinner's standard error ===="
  cat "$demo/stderr.txt"
fi
echo
echo "vekinner ended with exit code $status; the demo folder is $demo"
