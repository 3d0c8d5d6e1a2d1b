#pragma once
// What both reading roads of the SAX driver share: expat on our memory manager, the
// parser's RAII handle and the decoding of expat's texts.
#include <expat.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

#include "platform/base/TORVString.h"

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

// Expat hands over well-formed UTF-8 only; each text is decoded into a TORVString that
// is kept from callback to callback, so decoding allocates only for a text longer than
// any before it.
inline void Decode(const char* text, TORVString& out) {
  out.assignUTF8(text, text == nullptr ? 0 : std::strlen(text));
}

// The same for an attribute value, which expat has written just before the call: its
// length is counted byte by byte, as wide reads of bytes still on their way to memory
// wait for them.
inline void DecodeValue(const char* text, TORVString& out) {
  std::size_t size = 0;
  while (text[size] != '\0' && text[size + 1] != '\0') size += 2;  // two at a time: no strlen
  if (text[size] != '\0') ++size;
  out.assignUTF8(text, size);
}

}  // namespace torvsax
