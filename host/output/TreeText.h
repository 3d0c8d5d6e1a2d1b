#pragma once
#include <string>

#include "road/TORVEBOMRoadColour.h"
#include "platform/base/TORVString.h"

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

}  // namespace ebomhost
