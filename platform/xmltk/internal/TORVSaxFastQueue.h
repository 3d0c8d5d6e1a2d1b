#pragma once
// The fast road on two threads: the parsing thread runs the fast scanner and writes
// what it reads as the compact events of the two-thread road, which the calling thread
// delivers as on that road.
#include <cstddef>
#include <cstdio>

#include "platform/xmltk/internal/TORVSaxEventQueue.h"

namespace torvsax {

// Reads `file` from where it stands in blocks of `blockSize` bytes, writes its events
// into `queue`, then finishes the queue with the outcome. `gaveUp` true: the file holds
// something the road leaves to expat; the events written so far were sent all the
// same, and the outcome says nothing. Stops early once the queue is cancelled.
void ProduceFastEvents(std::FILE* file, std::size_t blockSize, EventQueue& queue, bool& gaveUp) noexcept;

}  // namespace torvsax
