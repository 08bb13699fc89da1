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
  poppler-utils
  unzip
)

faltan=()
for p in "${PAQUETES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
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
