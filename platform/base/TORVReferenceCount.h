#pragma once
#include <cstdint>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"

// A counted object: it lives while its count is above zero and destroys itself
// (through its virtual destructor) when LowerReference brings the count to zero.
// A new object starts at zero; copies start at zero too, the count is never copied.
// Counts are not atomic: one object is used by one thread at a time.
class TORVBASE_EXPORT TORVReferenceCount : public TORVMemoryManaged {
 public:
  virtual ~TORVReferenceCount();
  virtual std::uint64_t RaiseReference();
  // Destroys the object when the count reaches zero; answers the new count.
  virtual std::uint64_t LowerReference();
  // The object's name, as given to the constructor (a static text).
  virtual const char* GetName() const;

  std::uint64_t GetReferenceCount() const noexcept { return m_count; }

 protected:
  explicit TORVReferenceCount(const char* name = "TORVReferenceCount") noexcept;
  TORVReferenceCount(const TORVReferenceCount& other) noexcept;
  TORVReferenceCount& operator=(const TORVReferenceCount&) noexcept { return *this; }

 private:
  std::uint64_t m_count;
  const char* m_name;
};

// A named counted object that can answer whether it is of a kind by name.
class TORVBASE_EXPORT TORVObject : public TORVReferenceCount {
 public:
  // True when `name` equals this object's name.
  virtual bool IsKindOf(const char* name) const;

 protected:
  explicit TORVObject(const char* name) noexcept : TORVReferenceCount(name) {}
  TORVObject(const TORVObject& other) noexcept = default;
  TORVObject& operator=(const TORVObject& other) noexcept = default;
};
