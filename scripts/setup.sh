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
# The single-node Slurm test of the batch road (tests/cluster) starts these daemons itself.
apt-get install -y --no-install-recommends slurm-wlm munge
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen
fi
