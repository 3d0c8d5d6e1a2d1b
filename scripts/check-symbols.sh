#!/usr/bin/env bash
# Lists the dynamic symbols a library defines (demangled) and fails when one of them is
# not part of its public face: the four entry points with C names, the members,
# vtables and typeinfo of the exported classes (names starting with TORVEBOM or
# TORVXMLWriteUtil), and the linker's own symbols. Usage: check-symbols.sh <lib.so>
set -euo pipefail
lib=${1:?usage: check-symbols.sh <lib.so>}
[ -f "$lib" ] || { echo "check-symbols: no such library: $lib" >&2; exit 2; }

# A class name as the Itanium ABI writes it: its length, then the name.
class='[0-9]+(TORVEBOM[A-Za-z0-9_]*|TORVXMLWriteUtil[A-Za-z0-9_]*)'
allowed="^(TORVEBOMInitialize|TORVEBOMFinalize|TORVEBOMReaderCreateDocument|TORVEBOMWriterCreateDocument"
allowed+="|_init|_fini|_edata|_end|__bss_start"
allowed+="|_ZN[KVR]*${class}"                   # members, static data members
allowed+="|_ZT[VIS]${class}"                    # vtable, typeinfo, typeinfo name
allowed+="|_ZT[TC]${class}"                     # VTT, construction vtables
allowed+="|_ZT[hv][^_]*_(n[0-9]+_)?N[KVR]*${class}"  # thunks of members
allowed+="|_ZGVZ?N[KVR]*${class}|_ZZN[KVR]*${class}"  # statics local to members
allowed+=")"

symbols=$(nm -D --defined-only "$lib" | awk '{print $NF}')
unexpected=$(grep -Ev "$allowed" <<<"$symbols" || true)

echo "Exported symbols of $(basename "$lib"):"
c++filt <<<"$symbols" | sed 's/^/  /'
if [ -n "$unexpected" ]; then
  echo "check-symbols: FAILED, exported but not part of the library's interface:" >&2
  c++filt <<<"$unexpected" | sed 's/^/  /' >&2
  exit 1
fi
echo "check-symbols: OK, $(wc -l <<<"$symbols") symbols"
