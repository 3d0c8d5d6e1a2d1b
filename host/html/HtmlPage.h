#pragma once
#include <ostream>

class TORVEBOMAssemblyTree;

namespace ebomhost {

struct CheckReport;
struct HtmlPageSettings;

// One self-contained HTML file: the page's own style and script (built into the
// program, allowed by the page's Content-Security-Policy through their hashes) and
// the file's data as JSON in a data block that no text can break out of.
class HtmlPage {
 public:
  static void Write(const TORVEBOMAssemblyTree& tree, const CheckReport& report, const HtmlPageSettings& settings,
                    std::ostream& out);
};

}  // namespace ebomhost
