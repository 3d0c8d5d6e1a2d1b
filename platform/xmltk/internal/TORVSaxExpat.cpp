#include "platform/xmltk/internal/TORVSaxExpat.h"

#include "platform/base/TORVMemoryManager.h"

namespace torvsax {
namespace {
void* ExpatAllocate(std::size_t size) { return TORVMemoryManager::Allocate(size); }
void* ExpatReallocate(void* block, std::size_t size) { return TORVMemoryManager::Reallocate(block, size); }
void ExpatDeallocate(void* block) { TORVMemoryManager::Deallocate(block); }
}  // namespace

const XML_Memory_Handling_Suite kExpatMemory = {ExpatAllocate, ExpatReallocate, ExpatDeallocate};

}  // namespace torvsax
