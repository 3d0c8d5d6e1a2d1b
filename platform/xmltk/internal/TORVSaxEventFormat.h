#pragma once
// The compact events that the parsing thread sends to the calling thread. Every event
// is a run of 32-bit words in one block: its kind, the line where it was seen, then
// what the kind carries. A text is its length in bytes and expat's UTF-8 bytes, padded
// to a whole word: the calling thread decodes it straight into the TORVString it hands
// over, as the one-thread road does, so the parsing thread copies bytes only. A name is a word: an id defined earlier, an id with kDefinesName set
// and the name's text after it (the first time), or kNameAsText and the text.
#include <cstddef>
#include <cstdint>

namespace torvsax {

enum class EventKind : std::uint32_t {
  StartDocument,          //
  EndDocument,            //
  StartElement,           // name, attribute count, then per attribute: name, value text
  EndElement,             // nothing: the calling thread keeps the names of the open elements
  Characters,             // a text run (below)
  ProcessingInstruction,  // target text, data text
  Comment,                // text
  SkippedEntity,          // name text
  DocumentType,           // name, public id, system id texts
  Warning,                // column, public id, system id texts (an external entity)
  FatalError,             // column, the pending text run or kNoText (the two go to the handler as one step)
};

// How a text run travels: kInlineText and the text, or kHeldText and the address of a
// HeldText (two words, the run decoded already) for one longer than kHoldTextBytes.
constexpr std::uint32_t kNoText = 0;
constexpr std::uint32_t kInlineText = 1;
constexpr std::uint32_t kHeldText = 2;
constexpr std::size_t kHoldTextBytes = 64 * 1024;

constexpr std::uint32_t kDefinesName = 0x80000000u;
constexpr std::uint32_t kNameAsText = 0xFFFFFFFFu;

// Bytes a text of `size` bytes takes.
constexpr std::size_t TextBytes(std::size_t size) { return 4 + ((size + 3) & ~std::size_t{3}); }

}  // namespace torvsax
