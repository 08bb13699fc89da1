#!/usr/bin/env bash
# Formats the C++ sources with the project's style (.clang-format).
# With --comprobar it changes nothing and fails naming the files that do not
# follow the style (CI runs it so).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RAIZ"
"$RAIZ/scripts/instalar-dependencias.sh"
mapfile -t FUENTES < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--comprobar" ]; then
  mal=()
  for f in "${FUENTES[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || mal+=("$f")
  done
  if [ ${#mal[@]} -gt 0 ]; then
    echo "Sin el formato del proyecto (./scripts/formato.sh los formatea):" >&2
    printf '  %s\n' "${mal[@]}" >&2
    exit 1
  fi
  exit 0
fi
clang-format -i "${FUENTES[@]}"
