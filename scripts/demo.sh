#!/usr/bin/env bash
# Builds the default preset and runs the host on a bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
ebom=build/default/bin/ebom
if [ -x "$ebom" ]; then
  "$ebom" show examples/machine/machine.xml
  "$ebom" check examples/machine/machine.xml || true
else
  echo "The ebom host is not built yet; running the base library's tests instead."
  ctest --preset default -j "$(nproc)"
fi
