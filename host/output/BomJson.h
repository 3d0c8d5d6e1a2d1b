#pragma once
#include <ostream>
#include <string>

#include "bom/TORVEBOMBomValue.h"

namespace ebomhost {

// JSON pieces of the BOM outputs, written as they go so that a million rows need no
// document in memory: a text as a JSON string (ill-formed UTF-8 replaced), a value
// with its type (null for nothing and for a number that is not finite).
std::string JsonString(const std::string& text);
void WriteJsonValue(std::ostream& out, const TORVEBOMBomValue& value);

}  // namespace ebomhost
