/*
 * Keeps a plain count and deletes the object from inside LowerReference, so a counted object must
 * be created with new and may be gone once LowerReference answers 0.
 */
#include "platform/base/TORVReferenceCount.h"

#include <cstring>

// Only the pointer is kept, so the text must outlive the object.
TORVReferenceCount::TORVReferenceCount(const char* name) noexcept
    : m_count(0), m_name(name == nullptr ? "" : name) {}

TORVReferenceCount::TORVReferenceCount(const TORVReferenceCount& other) noexcept
    : TORVMemoryManaged(), m_count(0), m_name(other.m_name) {}

TORVReferenceCount::~TORVReferenceCount() = default;

std::uint64_t TORVReferenceCount::RaiseReference() { return ++m_count; }

std::uint64_t TORVReferenceCount::LowerReference() {
  if (m_count == 0) return 0;  // never raised: not ours to destroy
  if (--m_count == 0) {
    delete this;
    return 0;
  }
  return m_count;
}

const char* TORVReferenceCount::GetName() const { return m_name; }

bool TORVObject::IsKindOf(const char* name) const {
  return name != nullptr && std::strcmp(name, GetName()) == 0;
}
