#!/usr/bin/env sh
# Fails, naming them, when a library calls anything Qt Widgets defines: the
# build runs it on the floors that show no window (the sale engine).
#   scripts/sin-widgets.sh LIBRARY QT_WIDGETS_LIBRARY
set -eu
usados="$(mktemp)"; definidos="$(mktemp)"
trap 'rm -f "$usados" "$definidos"' EXIT
nm -D --undefined-only "$1" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$usados"
nm -D --defined-only "$2" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$definidos"
comunes="$(comm -12 "$usados" "$definidos")"
if [ -n "$comunes" ]; then
  echo "$(basename "$1") usa Qt Widgets:" >&2
  echo "$comunes" | c++filt | sed 's/^/  /' >&2
  exit 1
fi
