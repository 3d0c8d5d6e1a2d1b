/*
 * Supplies the do-nothing defaults for all the handler's events, so a subclass overrides just the
 * ones it needs. Each body answers TORV_S_OK and leaves its arguments, including the attribute
 * map, untouched. No state is kept between calls, so an override need not call the base version.
 */
#include "platform/xmltk/TORVAbstractSAXHandler.h"

TORVResult TORVAbstractSAXHandler::StartDocument() { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::EndDocument() { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::StartElement(const TORVString&, TORVHashMap<TORVString>&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::EndElement(const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::Characters(const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::IgnorableWhitespace(const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::ProcessingInstruction(const TORVString&, const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::Comment(const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::SkippedEntity(const TORVString&) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::DocumentType(const TORVString&, const TORVString&, const TORVString&) {
  return TORV_S_OK;
}

TORVResult TORVAbstractSAXHandler::Error(const TORVString&, const TORVString&, int, int) { return TORV_S_OK; }

// Answering success here does not rescue a malformed file: the driver ignores the result and its
// Parse still fails.
TORVResult TORVAbstractSAXHandler::FatalError(const TORVString&, const TORVString&, int, int) { return TORV_S_OK; }

TORVResult TORVAbstractSAXHandler::Warning(const TORVString&, const TORVString&, int, int) { return TORV_S_OK; }

TORVAbstractSAXHandler::~TORVAbstractSAXHandler() = default;
