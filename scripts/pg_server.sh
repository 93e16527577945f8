#!/usr/bin/env bash
# A throw-away PostgreSQL server for tests and benches, on a unix socket in its own folder.
#   scripts/pg_server.sh start DIR   initialises DIR, starts the server, prints its database URL
#   scripts/pg_server.sh stop DIR    stops it (DIR is left for the caller to remove)
# Run as root, the server runs as the unprivileged user `nobody`.
set -euo pipefail
bin=${PG_BIN:-/usr/lib/postgresql/15/bin}
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown nobody: "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U tendora --auth=trust --no-locale -E UTF8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  # Only the socket in DIR: no TCP port to collide with another run. Durability is not what tests measure,
  # but the bench keeps the server's defaults.
  opts="-c listen_addresses= -c unix_socket_directories=$dir -c max_connections=${PG_MAX_CONNECTIONS:-400}"
  opts+=" -c shared_buffers=128MB"
  [ "${PG_FAST:-0}" = 1 ] && opts+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$opts" -w -t 60 start >/dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  as_owner "$bin/createdb" -h "$dir" -U tendora tendora
  echo "postgresql://tendora@/tendora?host=$dir"
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
