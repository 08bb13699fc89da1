#!/usr/bin/env bash
# Fails when the shared library given needs one of Qt's graphical libraries
# (Gui, Widgets, PrintSupport): the floors without windows are built with
# this check after each link (CMakeLists.txt, SIN_VENTANAS).
set -euo pipefail
BIBLIOTECA="$1"
NECESITA="$(readelf -d "$BIBLIOTECA" | grep -E 'NEEDED.*\[libQt6(Gui|Widgets|PrintSupport)\.so' || true)"
if [ -n "$NECESITA" ]; then
  echo "$(basename "$BIBLIOTECA") debe enlazarse sin ventanas, pero necesita:" >&2
  echo "$NECESITA" >&2
  exit 1
fi
