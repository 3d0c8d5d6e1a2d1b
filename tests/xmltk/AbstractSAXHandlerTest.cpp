/*
 * Guards two properties of the SAX handler base class: where each callback sits in its virtual
 * table, and that a handler overriding nothing answers success. The first test derives slot
 * numbers from member pointers and compares them with a fixed order; the second calls the
 * callbacks on a plain instance.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/xmltk/TORVAbstractSAXHandler.h"

namespace {

// The slot of a virtual member function, from the Itanium C++ ABI form of its pointer.
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  // A member pointer here is a function word followed by a this-adjustment; a pointer of another
  // size stops the build instead of being misread.
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer expected");
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof(words));
  // For a virtual function the first word is the byte offset in the table plus one. With 8-byte
  // pointers, slot 2 reads 17, and (17 - 1) / 8 gives 2.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(AbstractSAXHandler, KeepsTheToolkitSlotOrder) {
  using H = TORVAbstractSAXHandler;
  struct Slot {
    const char* name;
    std::ptrdiff_t slot;
  };
  // The destructor is the fourteenth operation and takes the two slots after these.
  const Slot slots[] = {
      {"StartDocument", SlotOf(&H::StartDocument)},
      {"EndDocument", SlotOf(&H::EndDocument)},
      {"StartElement", SlotOf(&H::StartElement)},
      {"EndElement", SlotOf(&H::EndElement)},
      {"Characters", SlotOf(&H::Characters)},
      {"IgnorableWhitespace", SlotOf(&H::IgnorableWhitespace)},
      {"ProcessingInstruction", SlotOf(&H::ProcessingInstruction)},
      {"Comment", SlotOf(&H::Comment)},
      {"SkippedEntity", SlotOf(&H::SkippedEntity)},
      {"DocumentType", SlotOf(&H::DocumentType)},
      {"Error", SlotOf(&H::Error)},
      {"FatalError", SlotOf(&H::FatalError)},
      {"Warning", SlotOf(&H::Warning)},
  };
  // The row number is the expected slot, so rows must stay in table order. A callback inserted in
  // the middle shifts the ones after it, and each reports its own name.
  for (std::size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
    EXPECT_EQ(slots[i].slot, static_cast<std::ptrdiff_t>(i)) << slots[i].name;
}

TEST(AbstractSAXHandler, DefaultsAnswerSuccess) {
  TORVAbstractSAXHandler handler;
  TORVString text(u"x");
  TORVHashMap<TORVString> attributes(12, false);
  EXPECT_TRUE(handler.StartDocument().IsSuccess());
  EXPECT_TRUE(handler.EndDocument().IsSuccess());
  EXPECT_TRUE(handler.StartElement(text, attributes).IsSuccess());
  EXPECT_TRUE(handler.EndElement(text).IsSuccess());
  EXPECT_TRUE(handler.Characters(text).IsSuccess());
  EXPECT_TRUE(handler.IgnorableWhitespace(text).IsSuccess());
  EXPECT_TRUE(handler.ProcessingInstruction(text, text).IsSuccess());
  EXPECT_TRUE(handler.Comment(text).IsSuccess());
  EXPECT_TRUE(handler.SkippedEntity(text).IsSuccess());
  EXPECT_TRUE(handler.DocumentType(text, text, text).IsSuccess());
  EXPECT_TRUE(handler.Error(text, text, 1, 1).IsSuccess());
  EXPECT_TRUE(handler.FatalError(text, text, 1, 1).IsSuccess());
  EXPECT_TRUE(handler.Warning(text, text, 1, 1).IsSuccess());
}

}  // namespace
