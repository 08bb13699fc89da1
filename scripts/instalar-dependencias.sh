#!/usr/bin/env bash
# Installs the Debian packages the station needs to build, run and test.
# Safe to run any number of times: only what is missing is installed.
set -euo pipefail

PAQUETES=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  libxlsxwriter-dev libsodium-dev
  libpq-dev libsqlite3-dev
  # Loaded by the program when first needed (not linked): named here so
  # that they stay installed for it.
  libpq5 libxlsxwriter4
  fonts-liberation
  postgresql
  # The upload benchmark's pipe: sqlite3 into psql (which postgresql brings).
  sqlite3
  poppler-utils
  unzip
  clang-format
  # setfacl: the tests give another account rights through an access-control list.
  acl
)

# One query for all of them (a query per package took seconds on a busy
# machine, at every start of the program).
instalados="$(dpkg-query -W -f='${Package} ${Status}\n' "${PAQUETES[@]}" 2>/dev/null || true)"
faltan=()
for p in "${PAQUETES[@]}"; do
  if ! grep -qx "$p install ok installed" <<<"$instalados"; then
    faltan+=("$p")
  fi
done

if [ ${#faltan[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Instalando: ${faltan[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${faltan[@]}"
