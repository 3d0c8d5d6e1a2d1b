#pragma once
#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVCalyxExport.h"
#include "platform/calyx/TORVRepresentation.h"

// What an export plug-in delivers for a writing document: it drives the document's
// writer from a source the host hands in. Owned by whoever received it from
// TORVRepresentation::LoadRepresentation (or GetKestrelExportRep).
class TORVCALYX_EXPORT TORVExportRepresentation : public TORVRepresentation {
 public:
  ~TORVExportRepresentation() override;
  // Writes `source` (borrowed; what it points to is agreed between host and plug-in)
  // through the document the representation was made for.
  virtual TORVResult Export(void* source) = 0;

 protected:
  TORVExportRepresentation() = default;
};
