/*
 * Ties an object's count to the lifetime of its handles: constructing from an object or copying
 * raises it, releasing, reassigning or destroying lowers it, and moving passes the source's
 * reference on without a raise. Null is accepted throughout and means that nothing is held.
 */
#include "platform/base/TORVReferenceHandle.h"

#include <functional>
#include <utility>

TORVReferenceHandle::TORVReferenceHandle(TORVReferenceCount* object) : m_object(object) {
  if (m_object != nullptr) m_object->RaiseReference();
}

TORVReferenceHandle::TORVReferenceHandle(const TORVReferenceHandle& other) : m_object(other.m_object) {
  if (m_object != nullptr) m_object->RaiseReference();
}

TORVReferenceHandle::~TORVReferenceHandle() { Release(); }

bool TORVReferenceHandle::IsValid() const { return m_object != nullptr; }

TORVReferenceHandle& TORVReferenceHandle::operator=(const TORVReferenceHandle& other) {
  // Raise first, so that assigning a handle to itself (or to another handle of the
  // same object) never destroys the object on the way.
  TORVReferenceCount* taken = other.m_object;
  if (taken != nullptr) taken->RaiseReference();
  TORVReferenceCount* old = m_object;
  m_object = taken;
  if (old != nullptr) old->LowerReference();
  return *this;
}

TORVReferenceHandle& TORVReferenceHandle::operator=(TORVReferenceHandle&& other) noexcept {
  // Without this test a self-move would null the member and then drop the reference.
  if (this != &other) {
    TORVReferenceCount* old = m_object;
    m_object = other.m_object;
    other.m_object = nullptr;
    if (old != nullptr) old->LowerReference();
  }
  return *this;
}

bool TORVReferenceHandle::operator<(const TORVReferenceHandle& other) const noexcept {
  return std::less<TORVReferenceCount*>()(m_object, other.m_object);
}

void TORVReferenceHandle::Release() {
  // The member is nulled before the count drops, so a destructor that reaches back to this handle
  // finds it empty.
  TORVReferenceCount* old = m_object;
  m_object = nullptr;
  if (old != nullptr) old->LowerReference();
}
