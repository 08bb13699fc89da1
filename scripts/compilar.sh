#!/usr/bin/env bash
# Configures and builds the station in build/ (incremental): everything, or
# only the targets given (./scripts/compilar.sh velqapos velqapos-demo).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Configured once: the build itself configures again when a CMakeLists.txt
# or the files its globs find have changed.
if [ ! -f "$RAIZ/build/CMakeCache.txt" ]; then
  cmake -S "$RAIZ" -B "$RAIZ/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
OBJETIVOS=()
for objetivo in "$@"; do OBJETIVOS+=(--target "$objetivo"); done
cmake --build "$RAIZ/build" -j"${VELQAPOS_JOBS:-$(nproc)}" "${OBJETIVOS[@]}"
