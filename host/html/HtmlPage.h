#pragma once
#include <functional>
#include <ostream>

namespace ebomhost {

class HtmlJsonWriter;

// One self-contained HTML file: the page's own style and script (built into the
// program, allowed by the page's Content-Security-Policy through their hashes) and
// the file's data, written by `data` as one JSON value into a data block that no
// text can break out of.
class HtmlPage {
 public:
  static void Write(std::ostream& out, const std::function<void(HtmlJsonWriter&)>& data);
};

}  // namespace ebomhost
