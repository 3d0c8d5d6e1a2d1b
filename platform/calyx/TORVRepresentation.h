#pragma once
#include <cstdint>

#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/calyx/TORVCalyxExport.h"
#include "platform/calyx/TORVRepType.h"

class TORVDocument;
class TORVExportRepresentation;
class TORVImportRepresentation;

// Base of the representations that plug-ins deliver, and the loader of those plug-ins.
// A representation has one owner, who deletes it through the virtual destructor: the
// caller of LoadRepresentation. It borrows the document it was made for, which must
// outlive it. A loaded plug-in library stays loaded for the rest of the process, since
// the representations it made run its code.
//
// A plug-in exports its factory with C linkage and this signature:
//   extern "C" std::uint32_t Factory(TORVDocument* document, const TORVRepType* type,
//                                    bool flag, TORVRepresentation** representation);
// On success it stores a new representation (allocated with new, which for every
// representation is TORVMemoryManager's) in *representation and answers 0; otherwise
// it answers a failure code and stores nothing.
class TORVCALYX_EXPORT TORVRepresentation : public TORVMemoryManaged {
 public:
  using Factory = std::uint32_t (*)(TORVDocument* document, const TORVRepType* type, bool flag,
                                    TORVRepresentation** representation);

  TORVRepresentation(const TORVRepresentation&) = delete;
  TORVRepresentation& operator=(const TORVRepresentation&) = delete;
  virtual ~TORVRepresentation();

  // Loads lib<library>.so from the folder of libTORVCalyx.so or else from the folders
  // of TORVEBOM_PLUGIN_PATH (colon-separated, in order), calls its function `factory`
  // with document, type and flag, and delivers the representation in `rep` (owned by
  // the caller). `library` must be a plain name: no '/', '\' or "..".
  // On any failure `rep` is null and one TORVError message says what is missing:
  // TORV_E_INVALIDARG for a refused name, TORV_E_NOTDONE for a library or factory not
  // found, a representation of the other direction, or a factory that failed (its own
  // failure code is passed on instead).
  static TORVResult LoadRepresentation(const char* library, const char* factory, TORVDocument* document,
                                       TORVExportRepresentation*& rep, const TORVRepType& type, bool flag);
  static TORVResult LoadRepresentation(const char* library, const char* factory, TORVDocument* document,
                                       TORVImportRepresentation*& rep, const TORVRepType& type, bool flag);

 protected:
  TORVRepresentation() = default;
};
