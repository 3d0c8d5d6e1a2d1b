#include "platform/xmltk/internal/TORVSaxTwoThreads.h"

#include <system_error>
#include <thread>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/internal/TORVSaxEventDelivery.h"
#include "platform/xmltk/internal/TORVSaxEventProducer.h"
#include "platform/xmltk/internal/TORVSaxEventQueue.h"

namespace torvsax {
namespace {

// Blocks in flight between the threads: with the default block, a few MiB at most
// whatever the file.
constexpr int kBlocksInFlight = 8;

// Joins the parsing thread on every way out, asking it to stop first: after a
// complete parse it has finished already.
class ParsingThread {
 public:
  ParsingThread(EventQueue& queue, std::thread thread) noexcept : m_queue(queue), m_thread(std::move(thread)) {}
  ~ParsingThread() {
    m_queue.Cancel();
    m_thread.join();
  }
  ParsingThread(const ParsingThread&) = delete;
  ParsingThread& operator=(const ParsingThread&) = delete;

 private:
  EventQueue& m_queue;
  std::thread m_thread;
};

// Gives the line back to 0 once the parse is over.
class LineReset {
 public:
  explicit LineReset(int& line) noexcept : m_line(line) {}
  ~LineReset() { m_line = 0; }
  LineReset(const LineReset&) = delete;
  LineReset& operator=(const LineReset&) = delete;

 private:
  int& m_line;
};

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
    queue.Recycle(block);
    if (!goOn) break;
  }
  if (delivery.Stopped()) {
    TORVError::Printf("XML parsing of %s stopped: %s\n", shown, delivery.StopReason());
    return TORV_E_NOTDONE;
  }
  return Report(queue.Outcome(), shown);
}

}  // namespace torvsax
