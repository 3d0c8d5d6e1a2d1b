#pragma once
// The SAX driver's fast road for the common form of file (UTF-8, no DOCTYPE,
// well-formed, nothing but elements, attributes, text, comments and the five predefined
// entities and character references). Anything else is left to expat, which reads the
// file from its start and gives every message, line and column as it always does.
#include <cstddef>
#include <cstdio>
#include <functional>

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
// left the file to expat, the handler stands as before the parse and nothing it printed
// on this thread came out, and the file stands at its start again. `taken` true: the
// result and messages as TORVXMLSAXDriver::Parse. `line` holds the line of the call
// being made, 0 again afterwards.
//
// With a `restart` (the handler can begin again) the file is read in one pass, the
// calls made as it goes and the messages of this thread held back until its end; if
// the road meets something it leaves to expat, `restart` is called and what was held
// is dropped. Without one, the whole file is checked before the first call.
TORVResult ParseOnFastRoad(TORVAbstractSAXHandler& handler, std::FILE* file, const char* shown, std::size_t blockSize,
                           const std::function<void()>* restart, int& line, bool& taken);

}  // namespace torvsax
