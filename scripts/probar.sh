#!/usr/bin/env bash
# Installs what is missing, builds, starts a PostgreSQL server on loopback and
# runs every test with CTest on Qt's offscreen platform.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
"$RAIZ/scripts/compilar.sh"

PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
trap '"$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"' EXIT
VELQAPOS_PG_PORT="$("$RAIZ/scripts/servidor-pg.sh" start "$PGDIR")"
export VELQAPOS_PG_PORT
export QT_QPA_PLATFORM=offscreen

cd "$RAIZ/build"
ctest --output-on-failure -j"${VELQAPOS_JOBS:-$(nproc)}" "$@"
