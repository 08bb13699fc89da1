#!/usr/bin/env bash
# Configures and builds the station in build/ (incremental): everything, or
# only the targets given (./scripts/compilar.sh velqapos velqapos-demo).
# With VELQAPOS_SANITIZADORES=1 it builds in build-san/ with AddressSanitizer
# and UndefinedBehaviorSanitizer instead, benchmarks aside (scripts/sanitizar.sh). With
# VELQAPOS_WERROR=1 (as CI builds) a compiler warning fails the build.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CARPETA="$RAIZ/build"; SANITIZADORES=OFF; BENCH=ON
if [ "${VELQAPOS_SANITIZADORES:-0}" = 1 ]; then CARPETA="$RAIZ/build-san"; SANITIZADORES=ON; BENCH=OFF; fi
WERROR=OFF
if [ "${VELQAPOS_WERROR:-0}" = 1 ]; then WERROR=ON; fi
# Configured once per choice of options: the build itself configures again
# when a CMakeLists.txt or the files its globs find have changed.
if ! grep -qs "^VELQAPOS_WERROR:BOOL=$WERROR\$" "$CARPETA/CMakeCache.txt" ||
   ! grep -qs "^VELQAPOS_SANITIZADORES:BOOL=$SANITIZADORES\$" "$CARPETA/CMakeCache.txt" ||
   ! grep -qs "^VELQAPOS_BENCH:BOOL=$BENCH\$" "$CARPETA/CMakeCache.txt"; then
  cmake -S "$RAIZ" -B "$CARPETA" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQAPOS_SANITIZADORES=$SANITIZADORES \
        -DVELQAPOS_WERROR=$WERROR -DVELQAPOS_BENCH=$BENCH >/dev/null
fi
OBJETIVOS=()
for objetivo in "$@"; do OBJETIVOS+=(--target "$objetivo"); done
cmake --build "$CARPETA" -j"${VELQAPOS_JOBS:-$(nproc)}" "${OBJETIVOS[@]}"
