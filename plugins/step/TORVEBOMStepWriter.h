#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/step/TORVEBOMStepExport.h"

class TORVEBOMAssemblyTree;

enum class TORVEBOMStepSchema { AP242, AP214 };

struct TORVEBOMStepWriteOptions {
  TORVEBOMStepSchema schema = TORVEBOMStepSchema::AP242;
  // FILE_NAME of the header: the name, the time stamp (ISO 8601) and the program that
  // wrote it.
  std::string fileName;
  std::string timeStamp;
  std::string preprocessor = "TORVEBOMBase ebom";
};

// What a write did: `error` is empty when the file is complete; `lost` holds one line
// that counts what the tree holds and STEP cannot (empty when nothing was left out).
struct TORVEBOMStepWriteReport {
  std::string error;
  std::string lost;
  std::uint64_t entities = 0;
};

// Writes the product structure of a neutral tree as an ISO 10303-21 file: every
// document a PRODUCT with its PRODUCT_DEFINITION (and a DOCUMENT_FILE by an
// APPLIED_DOCUMENT_REFERENCE when it names a file), every instance a
// NEXT_ASSEMBLY_USAGE_OCCURRENCE whose id is the instance's identifier, placed by an
// ITEM_DEFINED_TRANSFORMATION in a CONTEXT_DEPENDENT_SHAPE_REPRESENTATION, property sets
// as user defined attributes, and what the structure needs to come back whole (the
// root's identifier, configurations, RefLink ids, document flags) as an "ebom record"
// property of the same form. An instance of an assembly document has a definition of
// its own, so the tree read back is the tree written. Streams: beyond the tree it
// keeps a few numbers per document and per level.
class TORVEBOMSTEP_EXPORT TORVEBOMStepWriter {
 public:
  TORVEBOMStepWriter() = delete;
  // False with report.error set when the tree has no root, a placement that STEP
  // cannot carry (the line names the instances and their codes; nothing is opened), or
  // the file cannot be written.
  static bool Write(const TORVEBOMAssemblyTree& tree, const std::string& path, const TORVEBOMStepWriteOptions& options,
                    TORVEBOMStepWriteReport& report);
  // The placements STEP cannot carry, as Write's error names them; empty when none.
  static std::string RefusedPlacements(const TORVEBOMAssemblyTree& tree);
};
