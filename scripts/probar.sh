#!/usr/bin/env bash
# Installs what is missing, builds, starts a PostgreSQL server on loopback and
# runs every test with CTest on Qt's offscreen platform. The arguments go to
# ctest (./scripts/probar.sh -R core_test_formato). With
# VELQAPOS_SANITIZADORES=1 it builds and tests in build-san/ (scripts/sanitizar.sh).
# It builds and runs as many jobs at once as the machine has cores
# (VELQAPOS_JOBS chooses: fewer on a machine others use). The crash tests
# stop their operation at a sample of its writes (support/Caida.h);
# VELQAPOS_BARRIDO_COMPLETO=1 stops it at every one.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
"$RAIZ/scripts/compilar.sh"

PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
trap '"$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"' EXIT
VELQAPOS_PG_PORT="$("$RAIZ/scripts/servidor-pg.sh" start "$PGDIR")"
export VELQAPOS_PG_PORT
export QT_QPA_PLATFORM=offscreen

CARPETA="$RAIZ/build"
if [ "${VELQAPOS_SANITIZADORES:-0}" = 1 ]; then CARPETA="$RAIZ/build-san"; fi
cd "$CARPETA"
ctest --output-on-failure -j"${VELQAPOS_JOBS:-$(nproc)}" "$@"
