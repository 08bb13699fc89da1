#!/usr/bin/env bash
# Prints, from the tree as it stands, the two lists the README keeps:
#  1. the forms (src/**/frm*.cpp, any case) that hold SQL: a string literal
#     that starts a statement, or a call that runs one (the database object's
#     EjecutarConsulta, EjecutarSentencia, RecorrerConsulta; QSqlQuery);
#  2. the files outside src/ui/ and the forms that tell the cashier
#     themselves: a box or question (MsgBox, Decidir, InputBox, a Qt dialog)
#     or an outcome shown (Mostrar(...)). The seam that shows them
#     (core/Entorno.*) and the outcome's own showing (core/Desenlace.cpp) are
#     left out: a form calls them.
# Each line: the file from src/ and how many lines matched. Comment lines are
# skipped. It reads only; it changes nothing.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$RAIZ/src"

# The lines of file $2 that match the extended pattern $1 (case-insensitive
# when $3 is "i"), comment lines aside.
contar() {
  local opcion=-cE
  [ "${3:-}" = i ] && opcion=-ciE
  grep -vE '^[[:space:]]*(//|\*|/\*)' "$2" | grep "$opcion" -- "$1" || true
}

SQL_LITERAL='"[[:space:]]*(select|insert[[:space:]]+into|update|delete[[:space:]]+from|with|create|drop|alter|pragma)[[:space:]]'
SQL_LLAMADA='\b(EjecutarConsulta|EjecutarSentencia|RecorrerConsulta)[[:space:]]*\(|QSqlQuery'
AVISO='(^|[^A-Za-z_.>:])(MsgBox|Decidir|InputBox)[[:space:]]*\(|QMessageBox|QInputDialog|QFileDialog|QErrorMessage|(^|[^A-Za-z_.>:])Mostrar[[:space:]]*\([[:space:]]*[^)[:space:]]'

# "file (n)" lines, read from stdin, joined one line a folder:
# "  folder/: name (n), name (n)".
por_carpeta() {
  awk '{ c = $1; sub(/\/[^\/]*$/, "/", c); n = $1; sub(/^.*\//, "", n); sub(/\.cpp$/, "", n)
         if (c != ultima) { if (NR > 1) printf "\n"; printf "  %s: %s %s", c, n, $2; ultima = c }
         else printf ", %s %s", n, $2 }
       END { if (NR) printf "\n" }'
}

mapfile -t FORMULARIOS < <(find . -iname 'frm*.cpp' | sort)
echo "Formularios con SQL (frm*.cpp):"
sql=$({ grep -liE "$SQL_LITERAL|$SQL_LLAMADA" "${FORMULARIOS[@]}" || true; } | sort | while IFS= read -r f; do
  lineas=$(($(contar "$SQL_LITERAL" "$f" i) + $(contar "$SQL_LLAMADA" "$f")))
  if [ "$lineas" -gt 0 ]; then echo "${f#./} ($lineas)"; fi
done)
if [ -n "$sql" ]; then printf '%s\n' "$sql" | por_carpeta; fi
echo "  total: $(printf '%s' "$sql" | grep -c . || true) de ${#FORMULARIOS[@]} formularios"

echo "Archivos fuera de ui/ y de los formularios que avisan al cajero por sí mismos:"
avisan=$(find . -name '*.cpp' ! -path './ui/*' ! -iname 'frm*.cpp' ! -path ./core/Entorno.cpp \
  ! -path ./core/Desenlace.cpp -print0 | { xargs -0 grep -lE "$AVISO" || true; } | sort | while IFS= read -r f; do
  lineas=$(contar "$AVISO" "$f")
  if [ "$lineas" -gt 0 ]; then echo "${f#./} ($lineas)"; fi
done)
if [ -n "$avisan" ]; then printf '%s\n' "$avisan" | por_carpeta; fi
echo "  total: $(printf '%s' "$avisan" | grep -c . || true) archivos"
