#!/usr/bin/env bash
# Runs the power-cut test (tests/app/test_corteluz.cpp) over every recording
# and every model of a cut, outside the test run: a quick-register sale on a
# card, a full-register sale on a card, a payment on account, a void and a
# closing, each cut at every write and sync of its SQLite files (the station's
# and the central ones) with every unsynced write dropped, a random part of
# them kept, or the last one torn by sectors, under a folder synced as SQLite
# syncs it or one whose changes hold at once; then an I/O error at each write
# and sync instead of a cut. After each cut the real start-up runs, itself cut
# once, then whole, and both ends' books are checked. The start-up itself is
# cut at every one of its writes and syncs (those of its mark included) with a
# committed sale in the station's log, and on a station the previous version
# left. The suite runs one of these (every unsynced write dropped, over the
# payment on account and the start-up's first 24 writes and syncs) at a
# sample of its writes and syncs; this script cuts at every one
# (VELQAPOS_BARRIDO_COMPLETO=1).
#   ./scripts/cortes-luz.sh [SEED]     (default seed 1)
# VELQAPOS_CORTES_OPERACIONES (venta,full,pago,anulacion,cierre,inicio,anterior),
# VELQAPOS_CORTES_MODOS (todo,parte,rasgado,error) and
# VELQAPOS_CORTES_CARPETAS (sincronizada,inmediata) narrow it.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
"$RAIZ/scripts/compilar.sh" app_test_corteluz

export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="qt.qpa.*=false"
export QTEST_FUNCTION_TIMEOUT=86400000
export VELQAPOS_CORTES_OPERACIONES="${VELQAPOS_CORTES_OPERACIONES:-venta,full,pago,anulacion,cierre,inicio,anterior}"
export VELQAPOS_CORTES_HASTA="${VELQAPOS_CORTES_HASTA:-0}"
export VELQAPOS_CORTES_MODOS="${VELQAPOS_CORTES_MODOS:-todo,parte,rasgado,error}"
export VELQAPOS_CORTES_CARPETAS="${VELQAPOS_CORTES_CARPETAS:-sincronizada,inmediata}"
export VELQAPOS_CORTES_SEMILLA="${1:-1}"
export VELQAPOS_BARRIDO_COMPLETO=1
"$RAIZ/build/tests/app_test_corteluz" cortes
