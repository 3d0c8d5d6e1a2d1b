#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVReferenceCount.h"

// Holds one counted object, or nothing. Taking an object raises its count, letting
// it go lowers it; the last handle to let go destroys the object.
class TORVBASE_EXPORT TORVReferenceHandle {
 public:
  TORVReferenceHandle(TORVReferenceCount* object = nullptr);
  TORVReferenceHandle(const TORVReferenceHandle& other);
  TORVReferenceHandle(TORVReferenceHandle&& other) noexcept : m_object(other.m_object) {
    other.m_object = nullptr;
  }
  virtual ~TORVReferenceHandle();
  virtual bool IsValid() const;

  TORVReferenceHandle& operator=(const TORVReferenceHandle& other);
  TORVReferenceHandle& operator=(TORVReferenceHandle&& other) noexcept;
  bool operator==(const TORVReferenceHandle& other) const noexcept { return m_object == other.m_object; }
  bool operator!=(const TORVReferenceHandle& other) const noexcept { return m_object != other.m_object; }
  // Orders handles by the address of the object they hold.
  bool operator<(const TORVReferenceHandle& other) const noexcept;

  // Lets the held object go (if any) and holds nothing.
  void Release();
  TORVReferenceCount* GetObject() const noexcept { return m_object; }

 protected:
  TORVReferenceCount* m_object;
};
