#!/usr/bin/env bash
# Configures and builds the station in build/ (incremental).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$RAIZ" -B "$RAIZ/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$RAIZ/build" -j"${VELQAPOS_JOBS:-$(nproc)}"
