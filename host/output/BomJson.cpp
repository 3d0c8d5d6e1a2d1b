/*
 * Writes BOM values as JSON, with the type a value holds deciding its form.
 */
#include "host/output/BomJson.h"

#include <cmath>

#include "host/output/JsonStream.h"

namespace ebomhost {

std::string JsonString(const std::string& text) { return JsonStream::Quoted(text); }

void WriteJsonValue(std::ostream& out, const TORVEBOMBomValue& value) {
  // The cases follow the variant's order: 1 is a bool, 2 a 64-bit integer, 3 a double and 4 a
  // text; an index without a case becomes null.
  switch (value.index()) {
    case 1:
      out << (std::get<bool>(value) ? "true" : "false");
      return;
    case 2:
      out << std::get<std::int64_t>(value);
      return;
    case 3:
      if (std::isfinite(std::get<double>(value)))
        out << TORVEBOMBomValueText(value);
      else
        out << "null";
      return;
    case 4:
      out << JsonString(std::get<std::string>(value));
      return;
    default:
      out << "null";
  }
}

}  // namespace ebomhost
