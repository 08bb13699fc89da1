#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (build-bench/)
# and runs each of them; the test run never runs them. With arguments, runs
# only the benchmarks named (e.g. ./scripts/medir.sh bench_x1).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
cmake -S "$RAIZ" -B "$RAIZ/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$RAIZ/build-bench" -j"${VELQAPOS_JOBS:-$(nproc)}"

# The benchmarks measure the machine as it runs: nothing here changes the
# kernel's or the system's settings. The state of its proactive page-out
# (the kernel's DAMON monitors, where it has them) and the load are read and
# printed before and after the run, beside the figures.
estado_maquina() {
  local estado="no hay" e
  for e in /sys/kernel/mm/damon/admin/kdamonds/*/state; do
    [ -r "$e" ] || continue
    if [ "$(cat "$e")" = on ]; then estado=encendido; break; fi
    estado=apagado
  done
  echo "$1: reclamo proactivo de memoria de la máquina $estado; $(uptime)"
}
estado_maquina "antes"
PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
al_salir() {
  "$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"
  estado_maquina "después"
}
trap al_salir EXIT
VELQAPOS_PG_PORT="$("$RAIZ/scripts/servidor-pg.sh" start "$PGDIR")"
export VELQAPOS_PG_PORT
export QT_QPA_PLATFORM=offscreen

if [ "$#" -gt 0 ]; then programas=("$@"); else
  mapfile -t programas < <(cd "$RAIZ/bench" && ls bench_*.cpp | sed 's/\.cpp$//')
fi
fallos=0
for p in "${programas[@]}"; do
  echo "== $p"
  "$RAIZ/build-bench/bench/$p" || fallos=$((fallos + 1))
done
echo "$fallos benchmark(s) missed their goal"
[ "$fallos" -eq 0 ]
