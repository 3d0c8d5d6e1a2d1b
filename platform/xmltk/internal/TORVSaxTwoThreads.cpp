/*
 * Starts the producer on its own thread, then takes full blocks from the queue on the calling
 * thread, delivers each and hands it back. The locals are destroyed in reverse order, and that
 * order matters: the parsing thread is cancelled and joined while the queue it writes to still
 * exists, and only then is the line reset.
 */
#include "platform/xmltk/internal/TORVSaxTwoThreads.h"

#include <system_error>
#include <thread>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/internal/TORVSaxEventDelivery.h"
#include "platform/xmltk/internal/TORVSaxEventProducer.h"
#include "platform/xmltk/internal/TORVSaxEventQueue.h"
#include "platform/xmltk/internal/TORVSaxThreadGuards.h"

namespace torvsax {
namespace {

// Blocks in flight between the threads: with the default block, a few MiB at most
// whatever the file.
constexpr int kBlocksInFlight = 8;

}  // namespace

TORVResult ParseOnTwoThreads(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                             const char* shown, std::size_t blockSize, std::size_t queueBlockSize, int& line,
                             bool& started) {
  EventQueue queue(queueBlockSize, kBlocksInFlight);
  EventDelivery delivery(handler, queue, systemId, line);
  LineReset lineAfter(line);
  std::thread thread;
  try {
    thread = std::thread([&queue, file, blockSize] { ProduceEvents(file, blockSize, queue); });
  } catch (const std::system_error&) {
    started = false;
    return TORV_E_NOTDONE;
  }
  started = true;
  ParsingThread parsing(queue, std::move(thread));
  while (EventBlock* block = queue.TakeFull()) {
    const bool goOn = delivery.Deliver(*block);
    // Recycled before goOn is tested, so the block that stopped the delivery goes back too.
    queue.Recycle(block);
    if (!goOn) break;
  }
  // Tested before the outcome, since a stopped delivery leaves the loop without waiting for the
  // producer's end.
  if (delivery.Stopped()) {
    TORVError::Printf("XML parsing of %s stopped: %s\n", shown, delivery.StopReason());
    return TORV_E_NOTDONE;
  }
  return Report(queue.Outcome(), shown);
}

}  // namespace torvsax
