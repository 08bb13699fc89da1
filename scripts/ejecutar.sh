#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration station on the
# embedded databases when there is none, and starts the program.
#   VELQAPOS_HOME            station folder (default: ./estacion-demo)
#   VELQAPOS_ADMIN_PASSWORD  password of the demonstration supervisor "admin"
#                            (generated and printed once when not given)
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
"$RAIZ/scripts/compilar.sh" velqapos velqapos-demo  # the program only, not the tests
export VELQAPOS_HOME="${VELQAPOS_HOME:-$RAIZ/estacion-demo}"
"$RAIZ/build/velqapos-demo" "$VELQAPOS_HOME"
exec "$RAIZ/build/velqapos" "$@"
