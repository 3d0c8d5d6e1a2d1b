#pragma once
#include <string>

#include "platform/base/TORVString.h"
#include "platform/base/TORVUnitValue.h"

struct TORVEBOMAssemblyNode;

namespace ebomhost {

// Texts of the assembly tree as the host prints them.
std::string Utf8(const TORVString& text);
// Appends the text as UTF-8 (as Utf8 writes it).
void AppendUtf8(std::string& out, const TORVString& text);
TORVString FromUtf8(const std::string& text);

// At most ten significant digits, no exponent below 1e15, "0" also for -0.
std::string Number(double value);
// Appends what Number answers.
void AppendNumber(std::string& out, double value);

// The colour as the E-BOM writer writes it, "#RRGGBB"; empty without a colour.
std::string ColourHex(const TORVEBOMAssemblyNode& node);
// The transparency as the writer writes it, "#TT"; empty when the node has none.
std::string TransparencyHex(const TORVEBOMAssemblyNode& node);

// The library's unit name ("MILLIMETER"); "unit <n>" for a value without a name.
std::string UnitName(TORVUnit unit);
// A unit name in any letter case ("millimeter", "METRE") or an abbreviation ("mm",
// "in"); false, `unit` untouched, for anything else.
bool ParseUnit(const std::string& text, TORVUnit& unit);
// What a length in `from` is multiplied by to give it in `to`; 1 when either is none.
double UnitFactor(TORVUnit from, TORVUnit to);

}  // namespace ebomhost
