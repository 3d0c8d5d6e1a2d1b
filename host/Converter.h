#pragma once
#include <functional>
#include <string>

#include "host/HostOptions.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// `ebom convert` on the road's translation: read, import, unit, edit, write, into a
// temporary file renamed over the output only when every step succeeded; the input is
// never written. The library's messages are shown as they come in order. Throws
// HostFailure.
class Converter {
 public:
  Converter() = delete;
  // Relative FilePaths are rebased to OUT's folder unless `options.keepPaths`.
  static void Convert(const std::string& input, const std::string& output, const HostOptions& options);
  // The same with `edit` applied to the tree in place of the rebasing, before it is written.
  using TreeEdit = std::function<void(TORVEBOMAssemblyTree&)>;
  static void Convert(const std::string& input, const std::string& output, const HostOptions& options,
                      const TreeEdit& edit);
  // The line that says what of the root's identity an E-BOM file cannot take (the
  // writer puts only a GUID on Root); empty when nothing is lost.
  static std::string RootIdentityNotCarried(const TORVEBOMAssemblyTree& tree);
};

}  // namespace ebomhost
