#pragma once
#include <string>

#include "plugins/assembly/TORVEBOMAssemblyNode.h"
#include "plugins/assembly/TORVEBOMAssemblyPropertySets.h"

// The values that STEP's product structure has no place for but the tree needs back
// whole (the root's identifier, a configuration, a RefLink id, a document's flags),
// written as a property of the same form as the user defined attributes, named by
// kRecord, so that another system shows them as attributes.
struct TORVEBOMStepRecord {
  // The names of the PROPERTY_DEFINITIONs: ordinary and BIM property sets, the record.
  static constexpr const char* kOrdinarySets = "user defined attributes";
  static constexpr const char* kBimSets = "bim attributes";
  static constexpr const char* kRecord = "ebom record";

  TORVEBOMAssemblyVector<TORVEBOMAssemblyParam> params;

  void Add(const char* name, const TORVString& value) {
    TORVEBOMAssemblyParam param;
    param.name = TORVString(name);
    param.value = value;
    params.push_back(param);
  }
  // The twelve values, each written so that it reads back exactly.
  static TORVString Numbers(const TORVEBOMTransform& transform);
  // False when the text is not twelve numbers.
  static bool ParseNumbers(const std::string& text, TORVEBOMTransform& transform);
};
