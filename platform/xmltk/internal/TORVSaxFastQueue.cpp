/*
 * Runs the scanner on the parsing thread and turns its calls into events in a queue that another
 * thread empties. ProduceFastEvents builds the writer, the receiver and the scanner, lets the scan
 * run to its end, flushes the writer and finishes the queue with the outcome. Between them stands
 * QueueEvents, whose event calls go through Write: it refuses once the queue is cancelled and
 * takes back an event that fails half way. Finish comes last on each path, after an exception too,
 * so the reading side gets an outcome.
 */
#include "platform/xmltk/internal/TORVSaxFastQueue.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/base/TORVString.h"
#include "platform/xmltk/internal/TORVSaxEventWriter.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"
#include "platform/xmltk/internal/TORVSaxFastEvents.h"
#include "platform/xmltk/internal/TORVSaxFastScanner.h"
#include "platform/xmltk/internal/TORVSaxNameIds.h"

namespace torvsax {
namespace {

// The scanner's events written into the queue, in the format the calling thread's
// delivery reads: the same events, lines and texts as expat's producer writes for the
// same file.
class QueueEvents : public FastEvents {
 public:
  QueueEvents(EventWriter& writer, EventQueue& queue) noexcept : m_writer(writer), m_queue(queue) {}

  Go StartDocument() override {
    return Write([&] { m_writer.Begin(EventKind::StartDocument, 1); });
  }
  Go EndDocument(int line) override {
    return Write([&] { m_writer.Begin(EventKind::EndDocument, line); });
  }
  // A run that comes in one call is written straight from the scanner's bytes. Otherwise the
  // pieces gather in m_run and one event goes out with the last: "ab" and then "cd" with `last`
  // set give a single Characters event of 4 bytes, with the line of the second call.
  Go Text(const char* text, std::size_t size, bool last, int line) override {
    return Write([&] {
      if (!last || !m_run.empty()) {
        m_run.append(text, size);
        if (!last) return;
        text = m_run.data();
        size = m_run.size();
      }
      m_writer.Begin(EventKind::Characters, line);
      if (size <= kHoldTextBytes) {
        m_writer.Word(kInlineText);
        m_writer.Text(text, size);
      } else {
        // A long text is decoded on this thread; the event carries only the address of the held
        // string, so its size does not depend on the text's.
        TORVString decoded;
        decoded.assignUTF8(text, size);
        HeldText* held = m_queue.Hold(decoded);  // kept by the queue, whatever happens next
        m_writer.Word(kHeldText);
        m_writer.Address(held);
      }
      m_run.clear();
    });
  }
  Go StartElement(int line, const char* name, std::size_t nameSize, const FastAttribute* attributes,
                  std::size_t count) override {
    return Write([&] {
      m_writer.Begin(EventKind::StartElement, line);
      Name(name, nameSize);
      m_writer.Word(static_cast<std::uint32_t>(count));
      for (std::size_t k = 0; k < count; ++k) {
        Name(attributes[k].name, attributes[k].nameSize);
        m_writer.Text(attributes[k].value, attributes[k].valueSize);
      }
    });
  }
  // The name is not written: the scanner hands over the end of the innermost open element only.
  Go EndElement(int line, const char*, std::size_t) override {
    return Write([&] { m_writer.Begin(EventKind::EndElement, line); });
  }
  Go Comment(int line, const char* text, std::size_t size) override {
    return Write([&] {
      m_writer.Begin(EventKind::Comment, line);
      m_writer.Text(text, size);
    });
  }
  const char* StopReason() const override { return m_stopReason; }

 private:
  // Writes one event whole, or nothing of it.
  template <class Fn>
  Go Write(Fn&& fn) {
    if (m_queue.Cancelled()) return Go::Stop;
    m_writer.MarkWhole();
    try {
      fn();
    } catch (const std::bad_alloc&) {
      m_writer.Abandon();
      m_stopReason = "memory exhausted";
      return Go::Stop;
    } catch (const Cancelled&) {
      // Caught here so that it does not unwind through the scanner; the reason stays empty.
      m_writer.Abandon();
      return Go::Stop;
    }
    return Go::On;
  }
  // A known id goes out alone, a new one with the kDefinesName bit and the text after it, so the
  // reader can learn the pair. A name longer than kLongest is not looked up and goes as text each
  // time.
  void Name(const char* name, std::size_t size) {
    std::uint32_t id = 0;
    NameIds::Found found = NameIds::Found::None;
    if (size <= NameIds::kLongest) {
      char terminated[NameIds::kLongest + 1];
      std::memcpy(terminated, name, size);
      terminated[size] = '\0';
      std::size_t foundSize = 0;
      found = m_names.Find(terminated, id, foundSize);
    }
    switch (found) {
      case NameIds::Found::Known: m_writer.Word(id); return;
      case NameIds::Found::New: m_writer.Word(id | kDefinesName); break;
      case NameIds::Found::None: m_writer.Word(kNameAsText); break;
    }
    m_writer.Text(name, size);
  }

  EventWriter& m_writer;
  EventQueue& m_queue;
  NameIds m_names;
  std::string m_run;  // the pieces of a text run read so far
  const char* m_stopReason = "";
};

}  // namespace

void ProduceFastEvents(std::FILE* file, std::size_t blockSize, EventQueue& queue, bool& gaveUp) noexcept {
  gaveUp = false;
  ParseOutcome outcome = Ended(ParseOutcome::Kind::Success);
  try {
    EventWriter writer(queue);
    QueueEvents events(writer, queue);
    FastScanner scanner(file, blockSize);
    switch (scanner.Run(&events)) {
      case FastScanner::Result::Done: break;
      // The outcome stays Success here; only gaveUp tells the caller that the file was not read
      // through.
      case FastScanner::Result::NotMine: gaveUp = true; break;
      case FastScanner::Result::ReadError:
        outcome = Ended(ParseOutcome::Kind::ReadError);
        outcome.error = scanner.ReadErrno();
        break;
      case FastScanner::Result::Stopped:
        outcome = Ended(ParseOutcome::Kind::Stopped);
        outcome.reason = events.StopReason();
        break;
    }
    writer.Flush();
  } catch (...) {
    outcome = Ended(ParseOutcome::Kind::NoMemory);  // only allocations throw outside the events
  }
  queue.Finish(outcome);
}

}  // namespace torvsax
