#pragma once
#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVCalyxExport.h"
#include "platform/calyx/TORVRepresentation.h"

// What an import plug-in delivers for a reading document: it walks the loaded
// document's model into a target the host hands in. Owned by whoever received it from
// TORVRepresentation::LoadRepresentation (or GetKestrelImportRep).
class TORVCALYX_EXPORT TORVImportRepresentation : public TORVRepresentation {
 public:
  ~TORVImportRepresentation() override;
  // Fills `target` (borrowed; what it points to is agreed between host and plug-in)
  // from the document the representation was made for.
  virtual TORVResult Import(void* target) = 0;

 protected:
  TORVImportRepresentation() = default;
};
