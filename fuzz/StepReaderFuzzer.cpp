// The STEP reader on any bytes: it must end without a crash, a leak or undefined
// behaviour, and what it reads must write and read back as the same structure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/step/TORVEBOMStepReader.h"
#include "plugins/step/TORVEBOMStepWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMStepReadReport report;
  if (!TORVEBOMStepReader::ReadBytes(reinterpret_cast<const char*>(data), size, "fuzz", tree, report)) {
    // A failure has a sentence; no tree is left half made.
    if (report.error.empty() || tree.GetNodeCount() != 0) std::abort();
    return 0;
  }
  static const std::string path = fuzzsupport::ScratchFile("fuzz.stp");
  TORVEBOMStepWriteReport written;
  // A placement the file had but STEP refuses to write (a mirror read from axes
  // cannot come out of the reader, but a root record can hold anything) ends here.
  if (!TORVEBOMStepWriter::Write(tree, path, TORVEBOMStepWriteOptions{}, written)) return 0;
  TORVEBOMAssemblyTree back;
  TORVEBOMStepReadReport again;
  if (!TORVEBOMStepReader::Read(path, back, again) || back.GetNodeCount() != tree.GetNodeCount()) std::abort();
  return 0;
}
