#!/usr/bin/env bash
# Installs what is missing, builds, creates the demonstration station on the
# embedded databases when there is none, and starts the program.
#   VELQAPOS_HOME            station folder (default: ./estacion-demo)
#   VELQAPOS_ADMIN_PASSWORD  password of the demonstration supervisor "admin"
#                            (generated and printed once when not given)
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
# The program only, not the tests; and only when a file it is built from is
# newer than it (run again with nothing changed, it starts at once).
programa="$RAIZ/build/velqapos"; demo="$RAIZ/build/velqapos-demo"
if [ ! -x "$programa" ] || [ ! -x "$demo" ] ||
   [ -n "$(find "$RAIZ/CMakeLists.txt" "$RAIZ/src" "$RAIZ/resources" "$RAIZ/schema" \
             \( -newer "$programa" -o -newer "$demo" \) -print -quit)" ]; then
  "$RAIZ/scripts/compilar.sh" velqapos velqapos-demo
fi
export VELQAPOS_HOME="${VELQAPOS_HOME:-$RAIZ/estacion-demo}"
"$RAIZ/build/velqapos-demo" "$VELQAPOS_HOME"
exec "$RAIZ/build/velqapos" "$@"
