#!/usr/bin/env bash
# A throwaway PostgreSQL cluster on a loopback port, for the database tests.
#
# Sourced by scripts/test.sh: postgres_start starts one and exports
#   VEK_TEST_POSTGRES         libpq settings of a role that may create databases
#                             ("host=127.0.0.1 port=N user=vek_test password=P")
#   VEK_TEST_POSTGRES_SCRIPT  this script, for tests that need a server of their own
# and postgres_stop stops it and removes its folder. Outside CI a server that cannot start
# only leaves the PostgreSQL tests skipped; with CI=true it fails the run.
#
# Run as a command it manages a cluster in a given folder, for such tests:
#   postgres.sh cluster-start DIR    prints the libpq settings of the new server
#   postgres.sh cluster-restart DIR
#   postgres.sh cluster-stop DIR     stops it and removes DIR

postgres_bin() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] || { echo "postgres.sh: no PostgreSQL server installed" >&2; return 1; }
  echo "$dir"
}

# initdb and pg_ctl refuse to run as root: they then run as the postgres user.
postgres_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

postgres_free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# Creates and starts a cluster in DIR (which must not exist yet or be empty); prints the
# libpq settings of its test role.
postgres_cluster_start() {
  local dir=$1 bin port password
  bin=$(postgres_bin) || return 1
  mkdir -p "$dir" || return 1
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$dir"; fi
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  postgres_as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth-local=trust \
    --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2; return 1; }
  for _ in 1 2 3 4 5; do
    port=$(postgres_free_port) || return 1
    if postgres_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
      postgres_as_owner psql -q -h "$dir" -p "$port" -U postgres -d postgres \
        -c "CREATE ROLE vek_test LOGIN CREATEDB PASSWORD '$password'" >/dev/null || return 1
      echo "host=127.0.0.1 port=$port user=vek_test password=$password"
      return 0
    fi
  done
  cat "$dir/server.log" >&2
  return 1
}

postgres_cluster_restart() {
  local bin
  bin=$(postgres_bin) || return 1
  postgres_as_owner "$bin/pg_ctl" -D "$1/data" -l "$1/server.log" -m fast -w restart >/dev/null
}

# Never fails: it also cleans up after a start that found no server to run.
postgres_cluster_stop() {
  local bin
  if [ -d "$1/data" ] && bin=$(postgres_bin 2>/dev/null); then
    postgres_as_owner "$bin/pg_ctl" -D "$1/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$1" || true
}

postgres_start() {
  local settings
  POSTGRES_TEST_DIR=$(mktemp -d "${TMPDIR:-/tmp}/vek-postgres.XXXXXX")
  if settings=$(postgres_cluster_start "$POSTGRES_TEST_DIR"); then
    export VEK_TEST_POSTGRES="$settings"
    export VEK_TEST_POSTGRES_SCRIPT
    VEK_TEST_POSTGRES_SCRIPT=$(readlink -f "${BASH_SOURCE[0]}")
    echo "PostgreSQL for the tests on ${settings%% user=*}"
    return 0
  fi
  postgres_cluster_stop "$POSTGRES_TEST_DIR"
  if [ "${CI:-}" = "true" ]; then
    echo "postgres.sh: the test server could not start" >&2
    return 1
  fi
  echo "postgres.sh: the test server could not start; the PostgreSQL tests will be skipped" >&2
  return 0
}

postgres_stop() {
  if [ -n "${POSTGRES_TEST_DIR:-}" ]; then postgres_cluster_stop "$POSTGRES_TEST_DIR"; fi
  POSTGRES_TEST_DIR=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    cluster-start) postgres_cluster_start "$2" ;;
    cluster-restart) postgres_cluster_restart "$2" ;;
    cluster-stop) postgres_cluster_stop "$2" ;;
    *) echo "usage: $0 cluster-start|cluster-restart|cluster-stop DIR" >&2; exit 2 ;;
  esac
fi
