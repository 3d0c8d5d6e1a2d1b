#pragma once
#include <string>

#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// `ebom convert`: the full translation through the library's objects. The reading
// road gives a neutral tree; a writing document then takes the header record through
// the "Header" export plug-in and the tree through the "Assembly" one, and DoSave
// closes the file. The file is written under a temporary name in the output's
// folder and renamed only when every step succeeded; the input is never opened for
// writing. Throws HostFailure.
class Converter {
 public:
  static void Convert(const std::string& input, const std::string& output, const HostOptions& options);
  // Lengths of `tree` from its unit into `unit` (translations scaled, unit set).
  static void ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit);
};

}  // namespace ebomhost
