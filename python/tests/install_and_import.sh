#!/usr/bin/env bash
# Installs the module both ways a user would, each into a fresh folder, and uses it from
# there: `cmake --install` of the build tree (the prefix's site folder), then
# `pip install --no-build-isolation` of python/ on the same build tree.
# Usage: install_and_import.sh PYTHON BUILD_DIR SOURCE_DIR SITE_DIR EXAMPLE
set -euo pipefail
python=$1 build=$2 source=$3 site=$4 example=$5
scratch=$(mktemp -d "${TMPDIR:-/tmp}/torvebom-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

use() {  # import from $1 only (no build tree on the path), read, walk and write
  (cd "$scratch" && "$python" -I -c "
import sys
sys.path.insert(0, '$1')
import torvebom
assert torvebom.__file__.startswith('$1'), torvebom.__file__
a = torvebom.open('$example', keep_missing=True)
assert len(list(a.walk())) == len(a) > 1
a.write('$scratch/written.xml')
assert [n.path for n in torvebom.open('$scratch/written.xml', keep_missing=True).walk()] == [n.path for n in a.walk()]
print('ok', torvebom.__file__)
")
}

cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
use "$scratch/prefix/$site"
test -f "$scratch/prefix/$site/torvebom.pyi"

TORVEBOM_BUILD_DIR=$build TORVEBOM_PIP_BUILD_BASE=$scratch/pip-build PIP_NO_INDEX=1 \
  "$python" -m pip install --quiet --no-build-isolation --no-deps --no-cache-dir --target "$scratch/pip" "$source/python"
use "$scratch/pip"
test -f "$scratch/pip/torvebom.pyi"
if [ -e "$source/python/build" ] || ls -d "$source"/python/*.egg-info > /dev/null 2>&1; then
  echo "pip install wrote into the source tree" >&2
  exit 1
fi
