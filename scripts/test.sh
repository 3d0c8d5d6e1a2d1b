#!/usr/bin/env bash
# Configures, builds and runs the whole test suite with one preset (default: default).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
