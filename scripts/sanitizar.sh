#!/usr/bin/env bash
# Builds the station and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-san/ and runs the tests there as
# probar.sh does (PostgreSQL on loopback, offscreen platform). A memory error,
# undefined behaviour or a leak ends its program with an error, so its test
# fails. CI runs it after the ordinary suite.
#
# Which tests: every test program but the crash tests (test_caida*, and
# test_corteluz, which cuts the power under the same operations). Those
# restart their program dozens of times to kill it after each write; the
# operations they kill run whole in their ordinary tests, which run here, so
# leaving them out keeps the run within CI's time (about 25 minutes on two
# cores, build included) and loses no code path. The benchmarks are not
# built.
#
# With arguments, they go to ctest in place of that selection
# (./scripts/sanitizar.sh -R core_test_formato).
#
# scripts/sanitizar.supp silences leaks inside Qt and the system libraries
# only, each with the reason; a finding in this project's code is mended,
# never suppressed.
set -euo pipefail
RAIZ="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FUERA='_caida|_corteluz'

if [ "$#" -eq 0 ]; then set -- -E "$FUERA"; fi

export VELQAPOS_SANITIZADORES=1
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$RAIZ/scripts/sanitizar.supp:print_suppressions=0"
exec "$RAIZ/scripts/probar.sh" "$@"
