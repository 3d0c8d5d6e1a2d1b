#pragma once
#include "TORVEBOMExport.h"
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"

class TORVEBOMParser;

// The SAX handler of the E-BOM reader: recognises the element names of the E-BOM
// vocabulary (exactly, letter case included), takes their attribute values out of
// the attribute map and calls the parser's element operations. Reports of the driver
// go to the message channels. It does not own the parser.
class TORVEBOM_EXPORT TORVEBOMSAXHandler : public TORVAbstractSAXHandler {
 public:
  explicit TORVEBOMSAXHandler(TORVEBOMParser* parser);
  ~TORVEBOMSAXHandler() override;

  // TORV_E_NOTREADY without a parser; otherwise 0 whatever the element holds.
  TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override;
  TORVResult EndElement(const TORVString& name) override;
  TORVResult Characters(const TORVString& text) override;
  TORVResult Error(const TORVString& publicId, const TORVString& systemId, int line, int column) override;
  TORVResult FatalError(const TORVString& publicId, const TORVString& systemId, int line, int column) override;
  TORVResult Warning(const TORVString& publicId, const TORVString& systemId, int line, int column) override;

 private:
  TORVEBOMParser* m_parser;
};
