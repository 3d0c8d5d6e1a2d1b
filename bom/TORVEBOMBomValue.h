#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "bom/TORVEBOMBomExport.h"

// One typed cell of a BOM table or one value of a change: nothing, a yes/no, a whole
// number, a real number or a UTF-8 text. Front ends keep the type (numbers stay
// numbers in JSON and spreadsheets).
using TORVEBOMBomValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// The value as plain text: "" for nothing, "yes"/"no", whole numbers in decimal, real
// numbers in the shortest form that reads back exactly (no exponent for ordinary
// magnitudes) with `decimalPoint` as the decimal separator, texts as they are.
TORVEBOMBOM_EXPORT std::string TORVEBOMBomValueText(const TORVEBOMBomValue& value, char decimalPoint = '.');

// A quantity or sum as a cell: a whole number when it is one, else a real number.
TORVEBOMBOM_EXPORT TORVEBOMBomValue TORVEBOMBomNumber(double value);

// A number read from a text in the "C" conventions (no locale), the whole text used:
// true and `out` set, or false with `out` untouched. Leading or trailing blanks, an
// empty text, inf and nan are not numbers.
TORVEBOMBOM_EXPORT bool TORVEBOMBomParseNumber(const std::string& text, double& out);
