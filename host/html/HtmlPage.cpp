#include "host/html/HtmlPage.h"

#include "host/html/HtmlJsonWriter.h"
#include "host/html/HtmlPageAssets.h"

namespace ebomhost {

void HtmlPage::Write(std::ostream& out, const std::function<void(HtmlJsonWriter&)>& data) {
  const std::string_view prefix = HtmlPagePrefix();
  const std::string_view suffix = HtmlPageSuffix();
  out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
  {
    HtmlJsonWriter json(out);
    data(json);
  }  // its last block goes out before the rest of the page
  out.write(suffix.data(), static_cast<std::streamsize>(suffix.size()));
}

}  // namespace ebomhost
