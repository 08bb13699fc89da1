#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server on loopback for the tests.
#   servidor-pg.sh start DIR   -> prints the port it listens on
#   servidor-pg.sh stop DIR
set -euo pipefail
accion="$1"; dir="$2"
BIN="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)"
como_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$accion" in
  start)
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; chmod 700 "$dir"; fi
    como_postgres "$BIN/initdb" -D "$dir/datos" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    puerto=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
    como_postgres "$BIN/pg_ctl" -D "$dir/datos" -l "$dir/servidor.log" -w \
      -o "-p $puerto -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null
    echo "$puerto"
    ;;
  stop)
    if [ -d "$dir/datos" ]; then
      como_postgres "$BIN/pg_ctl" -D "$dir/datos" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
esac
