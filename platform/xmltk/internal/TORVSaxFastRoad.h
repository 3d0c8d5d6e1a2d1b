#pragma once
// The SAX driver's fast road for the common form of file (UTF-8, no DOCTYPE,
// well-formed, nothing but elements, attributes, text, comments and the five predefined
// entities and character references). Anything else is left to expat, which reads the
// file from its start and gives every message, line and column as it always does.
#include <cstddef>
#include <cstdio>
#include <functional>

#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"

namespace torvsax {

// The threads of the fast road for a parse with the driver's thread setting
// `threads`, 0 for none: never when a road of threads was asked for (1 or 2, by the
// setting or by TORVEBOM_READ_THREADS); otherwise as TORVEBOM_SAX_ROAD says: "fast"
// (threads as the machine and the file's size choose them for expat's roads), "fast1"
// or "fast2" (that many threads), "expat" (none); without it kFastRoadByDefault.
constexpr bool kFastRoadByDefault = false;
int ChooseFastRoad(int threads, std::FILE* file);

// Reads the open regular `file` (at its start) for `handler`. `taken` 0: the road left
// the file to expat, the handler stands as before the parse, nothing it printed on this
// thread came out, and the file stands at its start again. `taken` 1 or 2 (the threads
// it read with): the result and messages as TORVXMLSAXDriver::Parse. `line` holds the
// line of the call being made, 0 again afterwards.
//
// With a `restart` (the handler can begin again) the file is read in one pass, the
// calls made as it goes and the messages of this thread held back until its end; if
// the road meets something it leaves to expat, `restart` is called and what was held
// is dropped. With `twoThreads` too, that pass runs the scanner on a second thread and
// makes the calls on this one, as expat's two-thread road does. Without a restart the
// whole file is checked before the first call, on this thread.
TORVResult ParseOnFastRoad(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                           const char* shown, std::size_t blockSize, std::size_t queueBlockSize, bool twoThreads,
                           const std::function<void()>* restart, int& line, int& taken);

}  // namespace torvsax
