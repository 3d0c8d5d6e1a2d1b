/*
 * Puts two typed faces, one for children and one for documents, on the untyped
 * TORVReferenceHandle. Copying, assigning and ordering go to the base class, and what is added
 * here is the type, through casts of m_object. The casts rely on m_object pointing to the handle's
 * own class, which holds because the constructors and assignments here take nothing else. They
 * need the complete classes, hence the two model includes, while the header gets by with forward
 * declarations.
 */
#include "model/TORVEBOMHandles.h"

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"

// Also serves as an implicit conversion: a raw pointer passed where a handle is expected makes a
// temporary one. If no other handle holds the child, the end of that temporary destroys it.
TORVEBOMChildObjectHandle::TORVEBOMChildObjectHandle(TORVEBOMChildObject* object) : TORVReferenceHandle(object) {}

TORVEBOMChildObjectHandle::TORVEBOMChildObjectHandle(const TORVEBOMChildObjectHandle& other)
    : TORVReferenceHandle(other) {}

TORVEBOMChildObjectHandle::~TORVEBOMChildObjectHandle() = default;

const TORVEBOMChildObjectHandle& TORVEBOMChildObjectHandle::operator=(const TORVEBOMChildObjectHandle& other) {
  TORVReferenceHandle::operator=(other);
  return *this;
}

bool TORVEBOMChildObjectHandle::operator==(const TORVEBOMChildObjectHandle& other) const {
  return TORVReferenceHandle::operator==(other);
}

// Taking a raw pointer spares a temporary handle. Comparing with a null pointer tells whether the
// handle is empty.
bool TORVEBOMChildObjectHandle::operator==(TORVEBOMChildObject* object) const {
  return static_cast<TORVEBOMChildObject*>(m_object) == object;
}

bool TORVEBOMChildObjectHandle::operator!=(const TORVEBOMChildObjectHandle& other) const { return !(*this == other); }

bool TORVEBOMChildObjectHandle::operator!=(TORVEBOMChildObject* object) const { return !(*this == object); }

// Addresses differ from run to run, so this order suits sorted containers but not output that has
// to be repeatable.
bool TORVEBOMChildObjectHandle::operator<(const TORVEBOMChildObjectHandle& other) const {
  return TORVReferenceHandle::operator<(other);
}

TORVEBOMChildObject* TORVEBOMChildObjectHandle::operator->() { return static_cast<TORVEBOMChildObject*>(m_object); }

const TORVEBOMChildObject* TORVEBOMChildObjectHandle::operator->() const {
  return static_cast<const TORVEBOMChildObject*>(m_object);
}

// The pointer carries no count of its own and is good only while some handle holds the child.
// Unlike the const arrow above, it gives a changeable child even from a const handle.
TORVEBOMChildObjectHandle::operator TORVEBOMChildObject*() const { return static_cast<TORVEBOMChildObject*>(m_object); }

TORVEBOMDocumentObjectHandle::TORVEBOMDocumentObjectHandle(TORVEBOMDocumentObject* object)
    : TORVReferenceHandle(object) {}

TORVEBOMDocumentObjectHandle::TORVEBOMDocumentObjectHandle(const TORVEBOMDocumentObjectHandle& other)
    : TORVReferenceHandle(other) {}

TORVEBOMDocumentObjectHandle::~TORVEBOMDocumentObjectHandle() = default;

// The result is const, so a = b = c works, but the returned handle cannot be changed through it.
const TORVEBOMDocumentObjectHandle& TORVEBOMDocumentObjectHandle::operator=(
    const TORVEBOMDocumentObjectHandle& other) {
  TORVReferenceHandle::operator=(other);
  return *this;
}

bool TORVEBOMDocumentObjectHandle::operator==(const TORVEBOMDocumentObjectHandle& other) const {
  return TORVReferenceHandle::operator==(other);
}

bool TORVEBOMDocumentObjectHandle::operator==(TORVEBOMDocumentObject* object) const {
  return static_cast<TORVEBOMDocumentObject*>(m_object) == object;
}

// Defined through operator==, so the two cannot disagree.
bool TORVEBOMDocumentObjectHandle::operator!=(const TORVEBOMDocumentObjectHandle& other) const {
  return !(*this == other);
}

bool TORVEBOMDocumentObjectHandle::operator!=(TORVEBOMDocumentObject* object) const { return !(*this == object); }

bool TORVEBOMDocumentObjectHandle::operator<(const TORVEBOMDocumentObjectHandle& other) const {
  return TORVReferenceHandle::operator<(other);
}

// An empty handle yields null here, so a caller has to know that a document is held before
// reaching through the arrow.
TORVEBOMDocumentObject* TORVEBOMDocumentObjectHandle::operator->() {
  return static_cast<TORVEBOMDocumentObject*>(m_object);
}

const TORVEBOMDocumentObject* TORVEBOMDocumentObjectHandle::operator->() const {
  return static_cast<const TORVEBOMDocumentObject*>(m_object);
}

TORVEBOMDocumentObjectHandle::operator TORVEBOMDocumentObject*() const {
  return static_cast<TORVEBOMDocumentObject*>(m_object);
}
