#pragma once
// What both reading roads of the SAX driver share: expat on our memory manager, the
// parser's RAII handle and its position.
#include <expat.h>

#include <climits>
#include <cstddef>
#include <memory>

namespace torvsax {

extern const XML_Memory_Handling_Suite kExpatMemory;

struct ParserFreer {
  void operator()(XML_ParserStruct* parser) const noexcept { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<XML_ParserStruct, ParserFreer>;

constexpr std::size_t kLargestBlock = 1u << 30;  // XML_GetBuffer takes an int

inline int ToInt(XML_Size value) {
  return value > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
inline int LineOf(XML_Parser parser) { return ToInt(XML_GetCurrentLineNumber(parser)); }
inline int ColumnOf(XML_Parser parser) { return ToInt(XML_GetCurrentColumnNumber(parser)) + 1; }

// Points expat's callbacks at `run`'s static On... operations (a road makes this a
// friend), the same set for both roads, so that both read nothing from outside the file.
template <class Run>
void InstallCallbacks(XML_Parser parser, Run* run) {
  XML_SetUserData(parser, run);
  XML_SetElementHandler(parser, Run::OnStartElement, Run::OnEndElement);
  XML_SetCharacterDataHandler(parser, Run::OnCharacters);
  XML_SetProcessingInstructionHandler(parser, Run::OnProcessingInstruction);
  XML_SetCommentHandler(parser, Run::OnComment);
  XML_SetSkippedEntityHandler(parser, Run::OnSkippedEntity);
  XML_SetStartDoctypeDeclHandler(parser, Run::OnDocumentType);
  // Reports external entities and loads none; the external DTD subset and external
  // parameter entities are never read either. Expat's protection against entity
  // expansion attacks stays at its defaults (on).
  XML_SetExternalEntityRefHandler(parser, Run::OnExternalEntity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

}  // namespace torvsax
