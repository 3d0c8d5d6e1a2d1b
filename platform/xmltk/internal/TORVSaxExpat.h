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

}  // namespace torvsax
