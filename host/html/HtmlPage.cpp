#include "host/html/HtmlPage.h"

#include "host/html/HtmlJsonWriter.h"
#include "host/html/HtmlPageAssets.h"
#include "host/html/HtmlPageData.h"

namespace ebomhost {

void HtmlPage::Write(const TORVEBOMAssemblyTree& tree, const CheckReport& report, const HtmlPageSettings& settings,
                     std::ostream& out) {
  const std::string_view prefix = HtmlPagePrefix();
  const std::string_view suffix = HtmlPageSuffix();
  out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  HtmlJsonWriter json(out);
  HtmlPageData::Write(tree, report, settings, json);
  out.write(suffix.data(), static_cast<std::streamsize>(suffix.size()));
}

}  // namespace ebomhost
