#pragma once
// What the SAX driver's roads on two threads share: the parsing thread joined on every
// way out, and the driver's line given back to 0 once a parse is over.
#include <thread>
#include <utility>

#include "platform/xmltk/internal/TORVSaxEventQueue.h"

namespace torvsax {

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

}  // namespace torvsax
