#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVReferenceHandle.h"

class TORVEBOMChildObject;
class TORVEBOMDocumentObject;

// A counted handle to a child instance of the model: copies share the child, the
// last handle to let go destroys it. Comparisons change no count; the accessors
// answer the held pointer (null when empty) without testing it.
class TORVEBOM_EXPORT TORVEBOMChildObjectHandle : public TORVReferenceHandle {
 public:
  TORVEBOMChildObjectHandle(TORVEBOMChildObject* object = nullptr);
  TORVEBOMChildObjectHandle(const TORVEBOMChildObjectHandle& other);
  ~TORVEBOMChildObjectHandle() override;

  const TORVEBOMChildObjectHandle& operator=(const TORVEBOMChildObjectHandle& other);
  bool operator==(const TORVEBOMChildObjectHandle& other) const;
  bool operator==(TORVEBOMChildObject* object) const;
  bool operator!=(const TORVEBOMChildObjectHandle& other) const;
  bool operator!=(TORVEBOMChildObject* object) const;
  // Orders by the address of the held child.
  bool operator<(const TORVEBOMChildObjectHandle& other) const;

  TORVEBOMChildObject* operator->();
  const TORVEBOMChildObject* operator->() const;
  operator TORVEBOMChildObject*() const;
};

// A counted handle to a document of the model; the same rules as the child handle.
class TORVEBOM_EXPORT TORVEBOMDocumentObjectHandle : public TORVReferenceHandle {
 public:
  TORVEBOMDocumentObjectHandle(TORVEBOMDocumentObject* object = nullptr);
  TORVEBOMDocumentObjectHandle(const TORVEBOMDocumentObjectHandle& other);
  ~TORVEBOMDocumentObjectHandle() override;

  const TORVEBOMDocumentObjectHandle& operator=(const TORVEBOMDocumentObjectHandle& other);
  bool operator==(const TORVEBOMDocumentObjectHandle& other) const;
  bool operator==(TORVEBOMDocumentObject* object) const;
  bool operator!=(const TORVEBOMDocumentObjectHandle& other) const;
  bool operator!=(TORVEBOMDocumentObject* object) const;
  // Orders by the address of the held document.
  bool operator<(const TORVEBOMDocumentObjectHandle& other) const;

  TORVEBOMDocumentObject* operator->();
  const TORVEBOMDocumentObject* operator->() const;
  operator TORVEBOMDocumentObject*() const;
};
