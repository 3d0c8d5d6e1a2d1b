/*
 * Routes expat's memory through TORVMemoryManager and turns the outcome of a parse into at most
 * one error message and a result code.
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

// Success returns at once without a message; the other kinds print theirs and share the failure
// result at the end. Only the fields belonging to the kind are read, so the rest may keep their
// defaults.
TORVResult Report(const ParseOutcome& outcome, const char* shown) {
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
      // Uses the errno that ParseInBlocks saved after the read, as later calls may have changed
      // the global one.
      TORVError::Printf("Cannot read the XML file %s: %s\n", shown, std::strerror(outcome.error));
      break;
    case ParseOutcome::Kind::NoMemory: TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown); break;
  }
  return TORV_E_NOTDONE;
}

}  // namespace torvsax
