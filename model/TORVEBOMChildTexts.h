#pragma once
#include <cstdint>

#include "platform/base/TORVString.h"

// The texts of a child (name, identifier, configuration name, RefLink id, and the
// identity texts PID, PName and GUID) in one block from TORVMemoryManager, or none while
// all are empty. The identity texts take room in the block only when one is given. Units are kept in
// one byte each when every unit of the four fits, and an identifier equal to the name
// is kept once: most children carry two or three short texts, and one block of bytes
// costs a fraction of three blocks of UTF-16. Every text reads back unit for unit as
// it was set. Installed because the child's layout holds it, not meant for callers.
class TORVEBOMChildTexts {
 public:
  enum Field : int { kName = 0, kIdentifier = 1, kConfigName = 2, kRefLinkId = 3, kPID = 4, kPName = 5, kGUID = 6 };
  static constexpr int kFieldCount = 7;

  TORVEBOMChildTexts() noexcept = default;
  ~TORVEBOMChildTexts();
  TORVEBOMChildTexts(const TORVEBOMChildTexts&) = delete;
  TORVEBOMChildTexts& operator=(const TORVEBOMChildTexts&) = delete;

  void Get(Field field, TORVString& out) const;
  // Throws std::bad_alloc when no memory is left; the texts are then as they were.
  void Set(Field field, const TORVString& value);

 private:
  unsigned char* m_block = nullptr;
};
