#pragma once
#include "platform/base/TORVHashMap.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"
#include "platform/xmltk/TORVXMLTkExport.h"

// Receives the content of an XML file from TORVXMLSAXDriver, in document order. The
// fourteen virtual operations keep this slot order. Every default answers success and
// does nothing. The driver ignores the results: a failure answered here does not stop
// the parse. Texts passed in are the driver's buffers, valid only during the call.
class TORVXMLTK_EXPORT TORVAbstractSAXHandler : public TORVMemoryManaged {
 public:
  // 1, 2: around a parse; EndDocument only after a file that parsed completely.
  virtual TORVResult StartDocument();
  virtual TORVResult EndDocument();
  // 3: `attributes` maps the attribute names written on the tag to their values
  // (defaults declared in a DTD are not added); the driver reuses and clears it for the
  // next element, so copy what must outlive the call.
  virtual TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes);
  // 4
  virtual TORVResult EndElement(const TORVString& name);
  // 5: one whole text run (entity and character references replaced, CDATA sections
  // included) between two pieces of markup. Whitespace inside elements comes here too.
  virtual TORVResult Characters(const TORVString& text);
  // 6: never called by this driver: without validation no whitespace is known to be
  // ignorable, so all of it reaches Characters.
  virtual TORVResult IgnorableWhitespace(const TORVString& text);
  // 7
  virtual TORVResult ProcessingInstruction(const TORVString& target, const TORVString& data);
  // 8: the text between "<!--" and "-->".
  virtual TORVResult Comment(const TORVString& text);
  // 9: an entity reference that was left unexpanded because its declaration is in an
  // external DTD, which the driver never reads.
  virtual TORVResult SkippedEntity(const TORVString& name);
  // 10: the document type declaration's root name and external identifiers (the
  // external DTD they name is never read).
  virtual TORVResult DocumentType(const TORVString& name, const TORVString& publicId, const TORVString& systemId);
  // 11 to 13: reports with the identifiers of the entity concerned and a position
  // (line and column, both from 1). FatalError: the file is not well-formed and the
  // parse stops. Warning: a reference to an external entity, which was not loaded and
  // left nothing in the content. Error: kept for recoverable errors; this driver has
  // none to report.
  virtual TORVResult Error(const TORVString& publicId, const TORVString& systemId, int line, int column);
  virtual TORVResult FatalError(const TORVString& publicId, const TORVString& systemId, int line, int column);
  virtual TORVResult Warning(const TORVString& publicId, const TORVString& systemId, int line, int column);
  // 14
  virtual ~TORVAbstractSAXHandler();
};
