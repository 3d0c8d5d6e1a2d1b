#pragma once
// The parsing thread's work: expat over the file, its texts decoded, the events written
// into the queue in the order and at the moments the one-thread road calls the handler.
#include <cstddef>
#include <cstdio>

#include "platform/xmltk/internal/TORVSaxEventQueue.h"

namespace torvsax {

// Reads `file` in blocks of `blockSize` bytes, writes its events into `queue` and then
// finishes the queue with the outcome. Stops early once the queue is cancelled.
void ProduceEvents(std::FILE* file, std::size_t blockSize, EventQueue& queue) noexcept;

}  // namespace torvsax
