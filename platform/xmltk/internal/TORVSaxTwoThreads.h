#pragma once
// The driver's reading road on two threads: a parsing thread runs expat and decodes
// the texts into a queue of compact events; the calling thread takes them block by
// block and calls the handler. Handler calls, their order, texts, lines and messages
// are the one-thread road's; every handler call and every message happens on the
// calling thread.
#include <cstddef>
#include <cstdio>

#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"

namespace torvsax {

// As ParseOnOneThread; `line` holds the line of the event being delivered, 0 after.
// `started` is false when no parsing thread could be started: nothing was read then,
// and the caller takes the one-thread road.
TORVResult ParseOnTwoThreads(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                             const char* shown, std::size_t blockSize, std::size_t queueBlockSize, int& line,
                             bool& started);

}  // namespace torvsax
