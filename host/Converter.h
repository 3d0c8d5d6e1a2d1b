#pragma once
#include <string>

#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// `ebom convert`: reading road, then a writing document with the "Header" and
// "Assembly" export plug-ins and DoSave, into a temporary file renamed over the output
// only when every step succeeded; the input is never written. Throws HostFailure.
class Converter {
 public:
  static void Convert(const std::string& input, const std::string& output, const HostOptions& options);
  // Lengths of `tree` from its unit into `unit` (translations scaled, unit set).
  static void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit);
};

}  // namespace ebomhost
