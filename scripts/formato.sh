#!/usr/bin/env bash
# Formats the C++ sources with the project's style (.clang-format).
# With --comprobar it changes nothing and fails naming the files that do not
# follow the style (CI runs it so).
# Both ways it fails naming the file and line of every include that climbs
# folders ("../"): such an include goes past the floors of src/, which a
# file reaches only from the top of src/ ("core/Grabacion.h").
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RAIZ"
"$RAIZ/scripts/instalar-dependencias.sh"
mapfile -t FUENTES < <(git ls-files -- '*.cpp' '*.h')

# Includes that climb folders, as "file:line: text".
relativos() {
  git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*/)?\.\./' -- '*.cpp' '*.h' || true
}
avisar_relativos() {
  local hallados
  hallados="$(relativos)"
  [ -z "$hallados" ] && return 0
  echo "Include con \"../\" (pasa por encima de los pisos; incluya desde src/, p. ej. \"core/Grabacion.h\"):" >&2
  printf '%s\n' "$hallados" | sed 's/^/  /' >&2
  return 1
}

if [ "${1:-}" = "--comprobar" ]; then
  estado=0
  mal=()
  for f in "${FUENTES[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || mal+=("$f")
  done
  if [ ${#mal[@]} -gt 0 ]; then
    echo "Sin el formato del proyecto (./scripts/formato.sh los formatea):" >&2
    printf '  %s\n' "${mal[@]}" >&2
    estado=1
  fi
  avisar_relativos || estado=1
  exit $estado
fi
clang-format -i "${FUENTES[@]}"
avisar_relativos
