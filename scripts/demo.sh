#!/usr/bin/env bash
# Builds the default preset and runs the ebom host on a bundled example: the structure,
# then the check, which reports the example's two missing components (and so ends
# with exit code 1, on purpose).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default
ebom=build/default/bin/ebom
"$ebom" show examples/machine/machine.xml
status=0
"$ebom" check examples/machine/machine.xml || status=$?
if [ "$status" -ne 1 ]; then exit "$status"; fi
echo "(ebom check ended with exit code 1: the machine example misses two components on purpose)"
