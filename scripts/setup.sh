#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  ca-certificates cmake ninja-build g++ make pkg-config \
  libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev \
  libcli11-dev nlohmann-json3-dev libxml2-utils \
  clang libclang-rt-14-dev binutils
