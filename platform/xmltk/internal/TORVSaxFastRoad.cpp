#include "platform/xmltk/internal/TORVSaxFastRoad.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/xmltk/internal/TORVSaxExpat.h"
#include "platform/xmltk/internal/TORVSaxFastCalls.h"
#include "platform/xmltk/internal/TORVSaxFastScanner.h"
#include "platform/xmltk/internal/TORVSaxHeldMessages.h"

namespace torvsax {
namespace {

bool IsRegularFile(std::FILE* file) {
  struct stat status;
  return fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
}

bool BackToStart(std::FILE* file) {
  std::clearerr(file);
  return std::fseek(file, 0, SEEK_SET) == 0;
}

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

bool ChooseFastRoad(int threads) {
  if (threads == 1 || threads == 2) return false;
  const char* forced = std::getenv("TORVEBOM_READ_THREADS");
  if (forced != nullptr && (std::strcmp(forced, "1") == 0 || std::strcmp(forced, "2") == 0)) return false;
  const char* road = std::getenv("TORVEBOM_SAX_ROAD");
  if (road != nullptr && std::strcmp(road, "fast") == 0) return true;
  if (road != nullptr && std::strcmp(road, "expat") == 0) return false;
  return kFastRoadByDefault;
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
  if (read != FastScanner::Result::NotMine) {
    held.Release();
    result = ReportDelivered(scanner, calls, read, shown);
    return OnePass::Read;
  }
  const bool overflowed = held.Overflowed();
  held.Drop();
  restart();
  return overflowed ? OnePass::CheckFirst : OnePass::LeftToExpat;
}

}  // namespace

TORVResult ParseOnFastRoad(TORVAbstractSAXHandler& handler, std::FILE* file, const char* shown, std::size_t blockSize,
                           const std::function<void()>* restart, int& line, bool& taken) {
  taken = false;
  if (!IsRegularFile(file) || !BackToStart(file)) return TORV_E_NOTDONE;
  LineReset lineAfter(line);
  if (restart != nullptr && *restart) {
    TORVResult result;
    const OnePass pass = ReadInOnePass(handler, file, blockSize, line, *restart, shown, result);
    if (pass == OnePass::Read) {
      taken = true;
      return result;
    }
    if (!BackToStart(file) || pass == OnePass::LeftToExpat) return TORV_E_NOTDONE;
  }
  FastScanner::Result checked;
  {
    FastScanner check(file, blockSize);
    checked = check.Run(nullptr);
  }
  if (!BackToStart(file) || checked != FastScanner::Result::Done) return TORV_E_NOTDONE;
  taken = true;
  HandlerCalls calls(handler, line);
  FastScanner scanner(file, blockSize);
  return ReportDelivered(scanner, calls, scanner.Run(&calls), shown);
}

}  // namespace torvsax
