#pragma once
// The driver's reading road on the calling thread alone: expat's callbacks call the
// handler directly.
#include <cstddef>
#include <cstdio>

#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"

struct XML_ParserStruct;

namespace torvsax {

// Parses the open `file` in blocks of `blockSize` bytes for `handler`; `shown` names the
// file in messages. `active` points at expat's parser while the parse runs (for the
// driver's GetCurrentLine). Results and messages as TORVXMLSAXDriver::Parse.
TORVResult ParseOnOneThread(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                            const char* shown, std::size_t blockSize, XML_ParserStruct*& active);

}  // namespace torvsax
