#pragma once
// The SAX driver's fast road: the file is checked by the fast scanner first and, when
// the whole of it is of the common form (UTF-8, no DOCTYPE, well-formed, nothing but
// elements, attributes, text, comments and the five predefined entities and character
// references), read a second time making the handler calls. Anything else is left to
// expat before a single handler call is made, so that expat's road reads the file from
// its start and gives every message, line and column as it always does.
#include <cstddef>
#include <cstdio>

#include "platform/base/TORVResult.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"

namespace torvsax {

// Whether the fast road is tried for a parse with the driver's thread setting
// `threads`: never when a road of threads was asked for (1 or 2, by the setting or by
// TORVEBOM_READ_THREADS); otherwise as
// TORVEBOM_SAX_ROAD says ("fast" or "expat"), and without it kFastRoadByDefault.
constexpr bool kFastRoadByDefault = false;
bool ChooseFastRoad(int threads);

// Reads the open regular `file` (at its start) for `handler`. `taken` false: the road
// left the file to expat, made no handler call and printed nothing, and the file stands
// at its start again. `taken` true: the result and messages as TORVXMLSAXDriver::Parse.
// `line` holds the line of the call being made, 0 again afterwards.
TORVResult ParseOnFastRoad(TORVAbstractSAXHandler& handler, std::FILE* file, const char* shown, std::size_t blockSize,
                           int& line, bool& taken);

}  // namespace torvsax
