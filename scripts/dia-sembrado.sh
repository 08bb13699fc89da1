#!/usr/bin/env bash
# Runs the seeded day (tests/reports/shift/test_diasembrado.cpp) over many seeds on
# both engines, outside the test run: each day's tickets, reprints, reports,
# reconciliation, X-1 workbook, accounts, the day's dated X/Z and X-1/Z1 and
# the closing (run from the main window, with its stored reconciliation and
# papers) checked against its own ledger.
#   ./scripts/dia-sembrado.sh [SEEDS] [FIRST]     (default: 100 seeds from 1)
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$RAIZ/scripts/instalar-dependencias.sh"
"$RAIZ/scripts/compilar.sh" reports_shift_test_diasembrado

PGDIR="$(mktemp -d /tmp/velqapos-pg.XXXXXX)"
trap '"$RAIZ/scripts/servidor-pg.sh" stop "$PGDIR"' EXIT
VELQAPOS_PG_PORT="$("$RAIZ/scripts/servidor-pg.sh" start "$PGDIR")"
export VELQAPOS_PG_PORT
export QT_QPA_PLATFORM=offscreen
export VELQAPOS_SEMILLAS="${1:-100}"
export VELQAPOS_SEMILLA="${2:-1}"
"$RAIZ/build/tests/reports_shift_test_diasembrado" -silent
