#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (as root),
# and generates the comma-decimal locale that the locale tests run under.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  ca-certificates cmake ninja-build g++ make pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev \
  libcli11-dev nlohmann-json3-dev libxml2-utils \
  clang libclang-rt-14-dev binutils locales
# The Python module: Debian's interpreter with pybind11, its tests (pytest, NumPy, pandas,
# Dask) and an offline pip install (setuptools, wheel, pip).
apt-get install -y --no-install-recommends \
  python3-dev pybind11-dev python3-pytest python3-numpy python3-pandas python3-distributed \
  python3-setuptools python3-wheel python3-pip
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
# Graphviz: the host tests draw every example's `ebom dot` picture with a real dot.
apt-get install -y --no-install-recommends graphviz
