/*
 * Decides whether a file goes to the fast scanner and runs it there. With a restart,
 * ParseOnFastRoad first tries one pass that makes the calls as it reads, through ReadOnTwoThreads
 * or ReadInOnePass; without one, or when the handler printed too much to hold, a scan without
 * calls checks the file and a second scan makes them. Giving a pass up follows a fixed order: drop
 * the held messages, restart the handler, put the file back at its start. Only then may another
 * reader begin.
 */
#include "platform/xmltk/internal/TORVSaxFastRoad.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/internal/TORVSaxEventDelivery.h"
#include "platform/xmltk/internal/TORVSaxEventQueue.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"
#include "platform/xmltk/internal/TORVSaxFastCalls.h"
#include "platform/xmltk/internal/TORVSaxFastQueue.h"
#include "platform/xmltk/internal/TORVSaxFastScanner.h"
#include "platform/xmltk/internal/TORVSaxHeldMessages.h"
#include "platform/xmltk/internal/TORVSaxReadThreads.h"
#include "platform/xmltk/internal/TORVSaxThreadGuards.h"

namespace torvsax {
namespace {

// The file may be read more than once, which a pipe does not allow.
bool IsRegularFile(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

// The error flag is cleared as well: fseek leaves it set, and the scanner's next read would take
// it for a failure of its own.
bool BackToStart(std::FILE* file) {
  std::clearerr(file);
  return std::fseek(file, 0, SEEK_SET) == 0;
}

}  // namespace

int ChooseFastRoad(int threads, std::FILE* file) {
  if (threads == 1 || threads == 2) return 0;
  const char* forced = std::getenv("TORVEBOM_READ_THREADS");
  if (forced != nullptr && (std::strcmp(forced, "1") == 0 || std::strcmp(forced, "2") == 0)) return 0;
  const char* road = std::getenv("TORVEBOM_SAX_ROAD");
  // Unset and empty count the same, so kFastRoadByDefault decides for both; a word not known here,
  // like "expat", gives 0.
  const std::string asked = road != nullptr ? road : "";
  if (asked == "fast1") return 1;
  if (asked == "fast2") return 2;
  if (asked == "fast" || (asked.empty() && kFastRoadByDefault)) return ChooseReadThreads(0, file);
  return 0;
}

namespace {

// The result and message of a run that made the handler calls and was not abandoned.
TORVResult ReportDelivered(const FastScanner& scanner, const HandlerCalls& calls, FastScanner::Result result,
                           const char* shown) {
  ParseOutcome outcome = Ended(ParseOutcome::Kind::Success);
  switch (result) {
    case FastScanner::Result::Done: break;
    case FastScanner::Result::Stopped:
      outcome = Ended(ParseOutcome::Kind::Stopped);
      outcome.reason = calls.StopReason();
      break;
    case FastScanner::Result::ReadError:
      outcome = Ended(ParseOutcome::Kind::ReadError);
      outcome.error = scanner.ReadErrno();
      break;
    case FastScanner::Result::NotMine:
      // What was checked a moment ago no longer reads the same.
      outcome = Ended(ParseOutcome::Kind::Stopped);
      outcome.reason = "the file changed while it was read";
      break;
  }
  return Report(outcome, shown);
}

enum class OnePass { Read, LeftToExpat, CheckFirst };

// One pass that makes the calls as it reads. Abandoned (the handler restarted, what
// it printed dropped, the file back at its start): LeftToExpat when the file holds
// something the road does not read, CheckFirst when the handler printed too much to
// hold back.
OnePass ReadInOnePass(TORVAbstractSAXHandler& handler, std::FILE* file, std::size_t blockSize, int& line,
                      const std::function<void()>& restart, const char* shown, TORVResult& result) {
  HeldMessages held;
  HandlerCalls calls(handler, line, &held);
  FastScanner scanner(file, blockSize);
  const FastScanner::Result read = scanner.Run(&calls);
  // A read error or a handler's stop counts as read too: it is reported here and expat does not
  // try the file again.
  if (read != FastScanner::Result::NotMine) {
    // Released first, so that the handler's messages come out before the report on the parse.
    held.Release();
    result = ReportDelivered(scanner, calls, read, shown);
    return OnePass::Read;
  }
  // NotMine has two causes, the file or a handler that printed too much; the held messages tell
  // which.
  const bool overflowed = held.Overflowed();
  held.Drop();
  restart();
  return overflowed ? OnePass::CheckFirst : OnePass::LeftToExpat;
}

constexpr int kBlocksInFlight = 8;

// The one pass on two threads: the scanner on a second thread, the handler calls here
// as the events arrive. `started` false: no thread could be had, and nothing was done.
OnePass ReadOnTwoThreads(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                         std::size_t blockSize, std::size_t queueBlockSize, int& line,
                         const std::function<void()>& restart, const char* shown, TORVResult& result, bool& started) {
  HeldMessages held;
  bool gaveUp = false;
  bool overflowed = false;
  const char* stopReason = nullptr;
  ParseOutcome outcome;
  {
    EventQueue queue(queueBlockSize, kBlocksInFlight);
    EventDelivery delivery(handler, queue, systemId, line);
    std::thread thread;
    try {
      thread = std::thread([&queue, &gaveUp, file, blockSize] { ProduceFastEvents(file, blockSize, queue, gaveUp); });
    } catch (const std::system_error&) {
      started = false;
      return OnePass::LeftToExpat;
    }
    started = true;
    // Declared after the queue and the delivery, hence destroyed before them: the thread is joined
    // while the queue it writes to still exists.
    ParsingThread parsing(queue, std::move(thread));
    bool taken = true;
    while (EventBlock* block = queue.TakeFull()) {
      const bool goOn = delivery.Deliver(*block);
      queue.Recycle(block);
      overflowed = held.Overflowed();
      if (!goOn || overflowed) {
        taken = false;
        break;
      }
    }
    if (delivery.Stopped()) stopReason = delivery.StopReason();
    if (taken) outcome = queue.Outcome();
  }  // the parsing thread is joined here: gaveUp holds its last word
  // A stop by the handler wins over the other two. The scanner runs ahead, so it may have given up
  // on bytes beyond the event at which the handler stopped, and on one thread those would not have
  // been reached.
  if (stopReason == nullptr && (overflowed || gaveUp)) {
    held.Drop();
    restart();
    return overflowed ? OnePass::CheckFirst : OnePass::LeftToExpat;
  }
  held.Release();
  if (stopReason != nullptr) {
    TORVError::Printf("XML parsing of %s stopped: %s\n", shown, stopReason);
    result = TORV_E_NOTDONE;
  } else {
    result = Report(outcome, shown);
  }
  return OnePass::Read;
}

}  // namespace

TORVResult ParseOnFastRoad(TORVAbstractSAXHandler& handler, std::FILE* file, const TORVString& systemId,
                           const char* shown, std::size_t blockSize, std::size_t queueBlockSize, bool twoThreads,
                           const std::function<void()>* restart, int& line, int& taken) {
  taken = 0;
  if (!IsRegularFile(file) || !BackToStart(file)) return TORV_E_NOTDONE;
  LineReset lineAfter(line);
  if (restart != nullptr && *restart) {
    TORVResult result;
    bool started = false;
    OnePass pass = OnePass::LeftToExpat;
    if (twoThreads)
      pass = ReadOnTwoThreads(handler, file, systemId, blockSize, queueBlockSize, line, *restart, shown, result,
                              started);
    // Also the way out when the second thread could not be started.
    if (!started) pass = ReadInOnePass(handler, file, blockSize, line, *restart, shown, result);
    if (pass == OnePass::Read) {
      taken = started ? 2 : 1;
      return result;
    }
    // The seek comes first in the condition, since expat needs the file at its start as well; past
    // this line only CheckFirst is left.
    if (!BackToStart(file) || pass == OnePass::LeftToExpat) return TORV_E_NOTDONE;
  }
  FastScanner::Result checked;
  {
    FastScanner check(file, blockSize);
    checked = check.Run(nullptr);
  }
  if (!BackToStart(file) || checked != FastScanner::Result::Done) return TORV_E_NOTDONE;
  taken = 1;
  // From here the calls are real and nothing is held back, so the road cannot hand the file to
  // expat any more; a file that reads differently now ends as a stop.
  HandlerCalls calls(handler, line);
  FastScanner scanner(file, blockSize);
  return ReportDelivered(scanner, calls, scanner.Run(&calls), shown);
}

}  // namespace torvsax
