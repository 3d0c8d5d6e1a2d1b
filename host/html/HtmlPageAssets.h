#pragma once
#include <string_view>

namespace ebomhost {

// The page's fixed text, built into the program from host/html/page.html, page.css and
// page.js: everything before the data block's JSON and everything after it.
std::string_view HtmlPagePrefix();
std::string_view HtmlPageSuffix();

}  // namespace ebomhost
