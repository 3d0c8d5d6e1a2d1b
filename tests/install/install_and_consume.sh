#!/usr/bin/env bash
# Installs a build tree into a fresh prefix, then configures, builds and runs the
# consumer project against that prefix alone. Everything happens below one
# temporary folder, removed at the end.
set -euo pipefail
build= consumer= road_consumer= cmake=cmake generator=Ninja make_program= cxx=c++ build_type= cxx_flags= linker_flags= werror=0
for arg in "$@"; do
  case $arg in
    --build=*) build=${arg#*=} ;;
    --consumer=*) consumer=${arg#*=} ;;
    --road-consumer=*) road_consumer=${arg#*=} ;;
    --cmake=*) cmake=${arg#*=} ;;
    --generator=*) generator=${arg#*=} ;;
    --make-program=*) make_program=${arg#*=} ;;
    --cxx=*) cxx=${arg#*=} ;;
    --build-type=*) build_type=${arg#*=} ;;
    --cxx-flags=*) cxx_flags=${arg#*=} ;;
    --linker-flags=*) linker_flags=${arg#*=} ;;
    --werror=*) werror=${arg#*=} ;;
    *) echo "unknown argument: $arg" >&2; exit 2 ;;
  esac
done
[ -n "$build" ] && [ -n "$consumer" ] || { echo "--build and --consumer are required" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/torvebom-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
for file in include/TORVEBOM/TORVEBOMBase.h include/TORVEBOM/platform/base/TORVString.h \
            include/TORVEBOM/road/TORVEBOMRoad.h lib/libTORVEBOMRoad.so \
            include/TORVEBOM/frame/TORVEBOMOptionDoc.h lib/cmake/TORVEBOMBase/TORVEBOMBaseConfig.cmake \
            lib/cmake/TORVEBOMBase/TORVEBOMBaseConfigVersion.cmake; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

configure=("$cmake" -S "$consumer" -B "$work/build" -G "$generator"
  "-DCMAKE_CXX_COMPILER=$cxx" "-DCMAKE_BUILD_TYPE=$build_type"
  "-DCMAKE_CXX_FLAGS=$cxx_flags" "-DCMAKE_EXE_LINKER_FLAGS=$linker_flags"
  "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF" "-DCONSUMER_WERROR=$werror")
[ -n "$make_program" ] && configure+=("-DCMAKE_MAKE_PROGRAM=$make_program")
"${configure[@]}"
"$cmake" --build "$work/build"

# The program must run on the installed libraries, not on those of the build tree.
ldd "$work/build/consumer" >"$work/ldd.txt"
for lib in libTORVBase.so libTORVEBOMBase.so; do
  grep -q "$lib.* => $prefix/" "$work/ldd.txt" || { echo "$lib is not taken from the prefix:" >&2; cat "$work/ldd.txt" >&2; exit 1; }
done
"$work/build/consumer"

# The host runs from the prefix and finds the installed plug-ins beside the libraries.
for file in bin/ebom lib/libTORVEBOMAssemProcPool.so lib/libTORVEBOMAssemblyExporter.so \
            lib/libTORVDefaultHeaderExporter.so lib/libTORVEBOMBomXlsx.so; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
mkdir -p "$work/model/parts" && echo part >"$work/model/parts/plate.prt"
cat >"$work/model/plate.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<E-BOM>
<Document Name="Holder" Identifier="holder.asm" FilePath="holder.asm" Type="Assembly">
<Exposition Version="0.2"><Structure><Root Name="Holder" Identifier="Holder" Unit="MILLIMETER">
<Child Name="Plate.1" Identifier="Plate.1"><RefLink Id="Plate"/></Child>
</Root></Structure></Exposition></Document>
<Document Name="Plate" Identifier="Plate" FilePath="parts/plate.prt"/>
</E-BOM>
XML
"$prefix/bin/ebom" convert "$work/model/plate.xml" "$work/model/converted.xml"
"$prefix/bin/ebom" show "$work/model/converted.xml" | grep -q "Plate.1 \[Plate.1\] -> Plate (parts/plate.prt)" ||
  { echo "the installed ebom did not translate the model" >&2; exit 1; }
# The XLSX writer is a module the installed host loads only for a workbook.
"$prefix/bin/ebom" bom --format xlsx -o "$work/model/plate.xlsx" "$work/model/converted.xml"
[ "$(head -c 2 "$work/model/plate.xlsx")" = PK ] || { echo "the installed ebom wrote no workbook" >&2; exit 1; }

# A program on the road alone reads the model and prints its bill of materials.
if [ -n "$road_consumer" ]; then
  configure=("$cmake" -S "$road_consumer" -B "$work/road" -G "$generator"
    "-DCMAKE_CXX_COMPILER=$cxx" "-DCMAKE_BUILD_TYPE=$build_type"
    "-DCMAKE_CXX_FLAGS=$cxx_flags" "-DCMAKE_EXE_LINKER_FLAGS=$linker_flags"
    "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF" "-DCONSUMER_WERROR=$werror")
  [ -n "$make_program" ] && configure+=("-DCMAKE_MAKE_PROGRAM=$make_program")
  "${configure[@]}" >"$work/road.log" || { cat "$work/road.log"; exit 1; }
  "$cmake" --build "$work/road" >>"$work/road.log" || { cat "$work/road.log"; exit 1; }
  ldd "$work/road/road_consumer" | grep -q "libTORVEBOMRoad.so.* => $prefix/" ||
    { echo "libTORVEBOMRoad.so is not taken from the prefix" >&2; exit 1; }
  [ "$("$work/road/road_consumer" "$work/model/plate.xml")" = "1 x Plate" ] ||
    { echo "the road consumer printed no bill of materials" >&2; exit 1; }
  if "$work/road/road_consumer" "$work/model/none.xml" 2>"$work/road.err"; then
    echo "the road consumer read a missing file" >&2; exit 1
  fi
  grep -qx "cannot read $work/model/none.xml: No such file or directory" "$work/road.err" ||
    { echo "the road consumer's failure was not the road's sentence:" >&2; cat "$work/road.err" >&2; exit 1; }
fi
