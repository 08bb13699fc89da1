#!/usr/bin/env bash
# Compares what two builds store for the same seeded days: the day of
# tests/reports/shift/test_diasembrado.cpp is recorded by the build of a base
# commit and by this tree's, on both engines, and the rows of the station's
# database, the head office and the customer database (support/VolcadoBases.h)
# are compared row by row.
#   ./scripts/comparar-dias.sh BASE [SEEDS] [FIRST]   (default: 4 seeds from 1)
# BASE is a commit that has the dump (support/VolcadoBases.cpp). Its sources and
# build are kept in build-comparar/<commit>/ for the next run. The dumps are left in
# build-comparar/dias-<base>/{base,actual}/; every value that differs is
# listed as "table.column: base -> this tree". Exit status: 0 the same,
# 1 rows differ, 2 a build or a day failed.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BASE="$(git -C "$RAIZ" rev-parse --verify "${1:?uso: comparar-dias.sh COMMIT [SEMILLAS] [DESDE]}^{commit}")"
SEMILLAS="${2:-4}"
DESDE="${3:-1}"
COMPARAR="$RAIZ/build-comparar"
# The base's sources and its build laid out as this tree's (build/ inside the
# sources, configured as scripts/compilar.sh does), so the compiler cache
# finds the objects it already holds.
FUENTES="$COMPARAR/${BASE:0:12}"
CONSTRUCCION="$FUENTES/build"
SALIDA="$COMPARAR/dias-${BASE:0:12}"

"$RAIZ/scripts/instalar-dependencias.sh"
if [ ! -f "$FUENTES/CMakeLists.txt" ]; then
  mkdir -p "$FUENTES"
  git -C "$RAIZ" archive "$BASE" | tar -x -C "$FUENTES"
fi
if [ ! -f "$FUENTES/support/VolcadoBases.cpp" ]; then
  echo "La base ${BASE:0:12} no guarda sus filas (support/VolcadoBases.cpp): elija un commit posterior." >&2
  exit 2
fi
if [ ! -f "$CONSTRUCCION/CMakeCache.txt" ]; then
  cmake -S "$FUENTES" -B "$CONSTRUCCION" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQAPOS_SANITIZADORES=OFF \
        -DVELQAPOS_WERROR=OFF -DVELQAPOS_BENCH=ON >/dev/null
fi
cmake --build "$CONSTRUCCION" -j"${VELQAPOS_JOBS:-$(nproc)}" --target reports_shift_test_diasembrado
"$RAIZ/scripts/compilar.sh" reports_shift_test_diasembrado

PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
trap '"$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"' EXIT
VELQAPOS_PG_PORT="$("$RAIZ/scripts/servidor-pg.sh" start "$PGDIR")"
export VELQAPOS_PG_PORT
export QT_QPA_PLATFORM=offscreen
export VELQAPOS_SEMILLAS="$SEMILLAS"
export VELQAPOS_SEMILLA="$DESDE"

estado=0
rm -rf "$SALIDA"
for lado in base actual; do
  mkdir -p "$SALIDA/$lado"
  programa="$CONSTRUCCION/tests/reports_shift_test_diasembrado"
  [ "$lado" = actual ] && programa="$RAIZ/build/tests/reports_shift_test_diasembrado"
  if ! VELQAPOS_VOLCADO="$SALIDA/$lado" "$programa" -silent >"$SALIDA/$lado.log" 2>&1; then
    echo "El día de la $lado no terminó bien: $SALIDA/$lado.log" >&2
    estado=2
  fi
done

# The values two runs of one build store differently, whatever the money,
# written as "*" before comparing: random delivery keys and the closings and
# deliveries named by them, the head office's own clock, salted password
# hashes, the file's run mark. Each row is named "database/table" and the
# rows sorted again.
normalizar() {
  awk -F'|' -v OFS='|' '
    BEGIN {
      split("nclaveenvio ccierre centrega", g, " "); for (i in g) siempre[g[i]] = 1
      split("usuario.suserpass marcacambios.nmarca tcabeceraz1.dfecha tsincronizacion.dfecha " \
            "pagos.fechaanulacion", t, " ")
      for (i in t) tabla[t[i]] = 1
    }
    /^== / { base = substr($0, 4); next }
    {
      for (i = 2; i <= NF; i++) {
        p = index($i, "="); c = substr($i, 1, p - 1)
        if ((c in siempre) || (($1 "." c) in tabla)) $i = c "=*"
      }
      $1 = base "/" $1
      print
    }' "$1" | LC_ALL=C sort >"$2"
}

# Each differing row of the base beside the row of this tree that took its
# place (in the order of the sorted rows), named by the values that differ.
diferencias=0
for lado in base actual; do
  mkdir -p "$SALIDA/$lado-normal"
  for archivo in "$SALIDA/$lado"/*.txt; do normalizar "$archivo" "$SALIDA/$lado-normal/$(basename "$archivo")"; done
done
for archivo in "$SALIDA"/base-normal/*.txt; do
  nombre="$(basename "$archivo")"
  otro="$SALIDA/actual-normal/$nombre"
  if [ ! -f "$otro" ]; then
    echo "$nombre: falta en este árbol"
    diferencias=1
    continue
  fi
  if cmp -s "$archivo" "$otro"; then
    echo "$nombre: iguales ($(wc -l <"$archivo") filas)"
    continue
  fi
  diferencias=1
  echo "$nombre: difieren"
  { diff "$archivo" "$otro" || true; } | awk '
    function campos(linea, arr,   n, i, p, partes) {
      n = split(linea, partes, "|"); delete arr
      for (i = 2; i <= n; i++) { p = index(partes[i], "="); arr[substr(partes[i], 1, p - 1)] = substr(partes[i], p + 1) }
      return partes[1]
    }
    function vaciar(   i, t, a, b, c) {
      for (i = 1; i <= nb && i <= na; i++) {
        t = campos(viejas[i], a); campos(nuevas[i], b)
        for (c in a) if (a[c] != b[c]) print "  " t "." c ": " a[c] " -> " b[c]
      }
      for (; i <= nb; i++) print "  fila quitada: " viejas[i]
      for (i = nb + 1; i <= na; i++) print "  fila nueva: " nuevas[i]
      nb = 0; na = 0
    }
    /^[0-9]/ { vaciar(); next }
    /^< / { viejas[++nb] = substr($0, 3); next }
    /^> / { nuevas[++na] = substr($0, 3); next }
    END { vaciar() }'
done
for archivo in "$SALIDA"/actual/*.txt; do
  [ -f "$SALIDA/base/$(basename "$archivo")" ] || { echo "$(basename "$archivo"): solo en este árbol"; diferencias=1; }
done
if [ "$estado" != 0 ]; then exit "$estado"; fi
exit "$diferencias"
