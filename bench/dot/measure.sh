#!/usr/bin/env bash
# Times Graphviz on the pictures of `ebom dot` for generated files of 2,000 instances,
# in both forms (one edge per pair of documents, and --instances), and prints the
# edge count, the dot -Tpng time and the picture's pixel size of each.
# Usage: bench/dot/measure.sh [build folder, default build/default]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ebom=${1:-$here/../../build/default}/bin/ebom
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ebom-dot-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf '| file | form | edges | dot -Tpng | picture (pixels) |\n|---|---|---|---|---|\n'
for shape in flat nested; do
  python3 "$here/generate.py" 2000 "$scratch/$shape.xml" "$shape"
  for form in pairs instances; do
    flags=(-q --keep-missing)
    [ "$form" = instances ] && flags+=(--instances)
    "$ebom" dot "${flags[@]}" "$scratch/$shape.xml" > "$scratch/$shape-$form.dot"
    edges=$(grep -c -- ' -> ' "$scratch/$shape-$form.dot")
    start=$(date +%s%N)
    dot -Tpng "$scratch/$shape-$form.dot" -o "$scratch/$shape-$form.png" 2> /dev/null
    end=$(date +%s%N)
    size=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(24); print('%d x %d' % struct.unpack('>II', d[16:24]))" "$scratch/$shape-$form.png")
    ms=$(( (end - start) / 1000000 ))
    printf '| %s (2,000 instances) | %s | %s | %d.%02d s | %s |\n' "$shape" "$form" "$edges" $((ms / 1000)) $((ms % 1000 / 10)) "$size"
  done
done
