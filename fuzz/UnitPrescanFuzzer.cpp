// The unit prescan on arbitrary bytes: a file of them is scanned for the Root line's
// unit; the answer is always a known unit.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "frame/internal/TORVEBOMUnitPrescan.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string path = fuzzsupport::ScratchFile("prescan.xml");
  fuzzsupport::WriteBytes(path, bytes, size);
  TORVUnit unit = TORVEBOMScanFileUnit(TORVFilePath(fuzzsupport::Text(path)));
  TORVString name;
  if (unit == TORV_UNIT_NONE || TORVUnitValue::GetUnitAsString(unit, name).IsFailure() || name.isEmpty())
    fuzzsupport::Finding("prescan answered no known unit", std::string(reinterpret_cast<const char*>(bytes), size));
  return 0;
}
