/*
 * Runs expat on the program's memory manager and turns the outcome of a parse into a message, a
 * result code and a per-thread record. Report fills the record before it prints, LastEnd hands out
 * a copy and ForgetEnd sets it back to its defaults. The record is thread-local, so LastEnd
 * answers only for parses reported on the thread that asks.
 */
#include "platform/xmltk/internal/TORVSaxExpat.h"

#include <cstring>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVMessages.h"

namespace torvsax {
namespace {
void* ExpatAllocate(std::size_t size) { return TORVMemoryManager::Allocate(size); }
void* ExpatReallocate(void* block, std::size_t size) { return TORVMemoryManager::Reallocate(block, size); }
void ExpatDeallocate(void* block) { TORVMemoryManager::Deallocate(block); }
}  // namespace

const XML_Memory_Handling_Suite kExpatMemory = {ExpatAllocate, ExpatReallocate, ExpatDeallocate};


thread_local TORVXMLParseEnd t_lastEnd;

// NoMemory leaves the switch for the shared return, so a value outside the listed kinds ends as
// NoMemory too.
TORVXMLParseEnd::Kind EndKind(ParseOutcome::Kind kind) {
  switch (kind) {
    case ParseOutcome::Kind::Success: return TORVXMLParseEnd::Kind::Success;
    case ParseOutcome::Kind::NotWellFormed: return TORVXMLParseEnd::Kind::NotWellFormed;
    case ParseOutcome::Kind::Stopped: return TORVXMLParseEnd::Kind::Stopped;
    case ParseOutcome::Kind::ReadError: return TORVXMLParseEnd::Kind::ReadError;
    case ParseOutcome::Kind::NoMemory: break;
  }
  return TORVXMLParseEnd::Kind::NoMemory;
}

TORVXMLParseEnd LastEnd() noexcept { return t_lastEnd; }
void ForgetEnd() noexcept { t_lastEnd = TORVXMLParseEnd(); }

TORVResult Report(const ParseOutcome& outcome, const char* shown) {
  t_lastEnd.kind = EndKind(outcome.kind);
  t_lastEnd.line = outcome.line;
  t_lastEnd.column = outcome.column;
  t_lastEnd.error = outcome.error;
  // A null reason is recorded as an empty text.
  t_lastEnd.reason = outcome.reason != nullptr ? outcome.reason : "";
  switch (outcome.kind) {
    case ParseOutcome::Kind::Success: return TORV_S_OK;
    case ParseOutcome::Kind::NotWellFormed:
      TORVError::Printf("XML file %s is not well-formed at line %d, column %d: %s\n", shown, outcome.line,
                        outcome.column, outcome.reason);
      break;
    case ParseOutcome::Kind::Stopped:
      TORVError::Printf("XML parsing of %s stopped: %s\n", shown, outcome.reason);
      break;
    case ParseOutcome::Kind::ReadError:
      TORVError::Printf("Cannot read the XML file %s: %s\n", shown, std::strerror(outcome.error));
      break;
    case ParseOutcome::Kind::NoMemory: TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown); break;
  }
  // The four failing kinds share this result code; a caller tells them apart by the kind kept in
  // the record.
  return TORV_E_NOTDONE;
}

}  // namespace torvsax
