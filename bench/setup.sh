#!/usr/bin/env bash
# Installs the Debian packages that the benchmarks need beyond scripts/setup.sh (as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
  cmake ninja-build g++ pkg-config \
  libexpat1-dev libxml2-dev libpugixml-dev libbenchmark-dev
