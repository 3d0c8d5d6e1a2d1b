#pragma once
#include <string>

#include "bom/TORVEBOMBomExport.h"
#include "bom/TORVEBOMBomValue.h"
#include "platform/base/TORVString.h"

class TORVEBOMAssemblyTree;
class TORVEBOMAssemblyPropertySets;
struct TORVEBOMAssemblyParam;

// A property-set parameter named "Set.Parameter". A set name may hold dots itself: the
// name is split at the first dot for which some property set of the tree carries that
// parameter.
class TORVEBOMBOM_EXPORT TORVEBOMBomParameter {
 public:
  // False, `out` untouched, when no split of `text` names a parameter of any document
  // or instance of the tree.
  static bool Find(const TORVEBOMAssemblyTree& tree, const std::string& text, TORVEBOMBomParameter& out);

  // The parameter in these sets (ordinary sets first, then BIM sets); null for none.
  const TORVEBOMAssemblyParam* In(const TORVEBOMAssemblyPropertySets& sets) const;
  // The instance's own parameter, else its document's; null for none.
  const TORVEBOMAssemblyParam* OfNode(const TORVEBOMAssemblyTree& tree, int node) const;
  const std::string& GetText() const noexcept { return m_text; }

  // The value typed by its value type: 2 a whole number, 3 a real number, 4 yes/no
  // (YES, TRUE, NO, FALSE in any letter case); a value that does not read as its type,
  // and every other type, stays text.
  static TORVEBOMBomValue Typed(const TORVEBOMAssemblyParam& param);

 private:
  std::string m_text;
  TORVString m_set;
  TORVString m_param;
};
