#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release (build-bench/)
# and runs each of them; the test run never runs them. With arguments, runs
# only the benchmarks named (e.g. ./scripts/medir.sh bench_x1).
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
cmake -S "$RAIZ" -B "$RAIZ/build-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$RAIZ/build-bench" -j"${VELQAPOS_JOBS:-$(nproc)}"

# The machine's proactive page-out (the kernel's DAMON monitors, where the
# machine runs them) takes back memory left idle for a while: the tills of
# bench_cajas that sit ready for the slowest before their closings lose
# their pages and pay for them all at once. It is paused while the
# benchmarks run (as root) and started again on exit; VELQAPOS_RECLAMO=1
# leaves it as it is.
PAUSADOS=()
if [ "${VELQAPOS_RECLAMO:-0}" != 1 ]; then
  for estado in /sys/kernel/mm/damon/admin/kdamonds/*/state; do
    [ -w "$estado" ] && [ "$(cat "$estado")" = on ] || continue
    echo off >"$estado" && PAUSADOS+=("$estado")
  done
  [ "${#PAUSADOS[@]}" -eq 0 ] || echo "reclamo proactivo de memoria de la máquina pausado mientras se mide"
fi
PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
al_salir() {
  for estado in "${PAUSADOS[@]}"; do echo on >"$estado" || true; done
  "$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"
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
