#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (as root), in one
# install of one list, and generates the comma-decimal locale that the locale tests run under.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  ca-certificates cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
  libcli11-dev nlohmann-json3-dev libxml2-utils
  libxlsxwriter-dev libminizip-dev nettle-dev
  clang libclang-rt-14-dev binutils locales
)
# The Python module: Debian's interpreter with pybind11, its tests (pytest, NumPy, pandas,
# Dask) and an offline pip install (setuptools, wheel, pip).
packages+=(
  python3-dev pybind11-dev python3-pytest python3-numpy python3-pandas python3-distributed
  python3-setuptools python3-wheel python3-pip
)
# The single-node Slurm test of the batch road (tests/cluster) starts these daemons itself.
packages+=(slurm-wlm munge)
# The page's browser tests (tests/browser): Chromium, a font for its screenshots, and
# puppeteer-core, three.js and the Khronos glTF validator (the glTF judges) from
# package-lock.json (below). Node and npm come from Debian unless a
# node is installed already.
packages+=(chromium fonts-dejavu-core)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi
# Graphviz: the host tests draw every example's `ebom dot` picture with a real dot.
packages+=(graphviz)
# Open CASCADE: the STEP judge (tests/plugins/step) reads and writes STEP assemblies with it.
packages+=(libocct-data-exchange-dev)
# The BOM workbook is read back as its users read it: openpyxl (styles, freeze panes,
# outline levels, values) and a headless spreadsheet converting it to CSV.
packages+=(python3-openpyxl libreoffice-calc-nogui)
# assimp: a second reader of the glTF scenes `ebom convert` writes (tests/browser).
packages+=(assimp-utils)

apt-get update
apt-get install -y --no-install-recommends "${packages[@]}"
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
(cd "$(dirname "$0")/../tests/browser" && npm ci --no-audit --no-fund)
