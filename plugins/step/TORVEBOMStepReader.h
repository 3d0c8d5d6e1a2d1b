#pragma once
#include <cstdint>
#include <string>

#include "plugins/step/TORVEBOMStepExport.h"

class TORVEBOMAssemblyTree;

// What a read did: `error` (with the line it names, 0 when none applies) is empty when
// the tree was built; `notes` are lines for stderr about what was read in another
// form (several roots under one, placements that could not be read).
struct TORVEBOMStepReadReport {
  std::string error;
  std::uint64_t line = 0;
  std::string notes;
};

// Builds the neutral tree from the product structure of an ISO 10303-21 file (AP203,
// AP214, AP242): every PRODUCT a document, the PRODUCT_DEFINITION that no
// NEXT_ASSEMBLY_USAGE_OCCURRENCE uses the root (several under one root named after the
// file), every occurrence an instance placed by its CONTEXT_DEPENDENT_SHAPE_REPRESENTATION,
// SHAPE_REPRESENTATION_RELATIONSHIP chains followed, DOCUMENT_FILEs the documents'
// paths, user defined attributes property sets; an instance's RefLink id is its
// document's identifier unless the file records another. Geometry is skipped, not parsed. No
// recursion; a definition used under itself, or a structure that expands beyond a
// million instances and a thousand for each occurrence in the file (kMaxInstances at
// most), is an error found before any node is made.
class TORVEBOMSTEP_EXPORT TORVEBOMStepReader {
 public:
  static constexpr std::int64_t kMaxInstances = 20000000;

  TORVEBOMStepReader() = delete;
  // True when `path` ends in .stp or .step (any letter case).
  static bool IsStepPath(const std::string& path);
  static bool Read(const std::string& path, TORVEBOMAssemblyTree& tree, TORVEBOMStepReadReport& report);
  // The same on bytes in memory; `name` stands for the file's name.
  static bool ReadBytes(const char* data, std::size_t size, const std::string& name, TORVEBOMAssemblyTree& tree,
                        TORVEBOMStepReadReport& report);
};
