/*
 * Exercises an issued-from record together with the attributes and document link it owns, and the
 * value storage of those two classes. Ownership is checked through the fakes, whose destructors
 * write to one shared log: a test empties the log, lets the record die, then compares what was
 * written. Where deletion isn't the subject, the plain model classes are used and the log is left
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelFakes.h"
#include "model/TORVEBOMAttributeObject.h"
#include "model/TORVEBOMDocLinkObject.h"
#include "model/TORVEBOMIssuedFromObject.h"

namespace {

TEST(IssuedFromObject, NewRecordIsEmpty) {
  TORVEBOMIssuedFromObject record;
  EXPECT_EQ(record.GetAttributeCnt(), 0);
  TORVEBOMDocLinkObject sentinel;
  // Starts at a non-null address, so the null read back proves that GetDocLink writes its argument
  // even when there is no link.
  TORVEBOMDocLinkObject* link = &sentinel;
  record.GetDocLink(link);
  EXPECT_EQ(link, nullptr);
}

TEST(IssuedFromObject, AttributesKeepOrderNullIncludedAndOutOfRangeGivesNull) {
  TORVEBOMIssuedFromObject record;
  TORVEBOMAttributeObject* first = new TORVEBOMAttributeObject();
  TORVEBOMAttributeObject* third = new TORVEBOMAttributeObject();
  record.AddAttribute(first);
  record.AddAttribute(nullptr);
  record.AddAttribute(third);
  ASSERT_EQ(record.GetAttributeCnt(), 3);
  TORVEBOMAttributeObject* out = nullptr;
  record.GetAttribute(0, out);
  EXPECT_EQ(out, first);
  record.GetAttribute(1, out);
  EXPECT_EQ(out, nullptr);
  record.GetAttribute(2, out);
  EXPECT_EQ(out, third);
  for (int index : {-1, 3, 99}) {
    // Set again for each index; otherwise the null from the round before would hide a getter that
    // leaves its argument untouched.
    out = first;
    record.GetAttribute(index, out);
    EXPECT_EQ(out, nullptr) << index;
  }
}

TEST(IssuedFromObject, DestroyingDeletesEveryAttributeAndTheDocLinkOnce) {
  fakes::TakeLog();
  {
    TORVEBOMIssuedFromObject* record = new TORVEBOMIssuedFromObject();
    TORVEBOMAttributeObject* twice = new fakes::Attribute("b");
    record->AddAttribute(new fakes::Attribute("a"));
    record->AddAttribute(twice);
    record->AddAttribute(nullptr);
    record->AddAttribute(new fakes::Attribute("c"));
    record->AddAttribute(twice);  // added twice, deleted once
    record->SetDocLink(new fakes::DocLink("link"));
    delete record;
  }
  // The log is compared unsorted, so order counts too: attributes by first position, then the
  // link. "b" sits in slots 1 and 4 and is logged once, between "a" and "c".
  EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"attribute a", "attribute b", "attribute c", "doclink link"}));
}

TEST(IssuedFromObject, ReplacedDocLinkStaysAliveUntilTheRecordGoes) {
  fakes::TakeLog();
  {
    TORVEBOMIssuedFromObject record;
    TORVEBOMDocLinkObject* first = new fakes::DocLink("first");
    record.SetDocLink(first);
    record.SetDocLink(new fakes::DocLink("second"));
    TORVString id(u"DL-1");
    first->SetId(id);
    EXPECT_TRUE(fakes::Log().empty());
    // Brings back a link that had been replaced, then sets the link that is already current.
    // Neither step may lead to a second deletion of "first".
    record.SetDocLink(first);
    record.SetDocLink(first);
  }
  std::vector<std::string> log = fakes::TakeLog();
  // Sorting takes the deletion order out of the check; what remains is that both links die exactly
  // once.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"doclink first", "doclink second"}));
}

TEST(IssuedFromObject, PrintWritesExactlyTwoLines) {
  TORVEBOMIssuedFromObject record;
  record.AddAttribute(new TORVEBOMAttributeObject());
  record.AddAttribute(nullptr);
  record.SetDocLink(new TORVEBOMDocLinkObject());
  ::testing::internal::CaptureStdout();
  record.Print();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "IssuedFrom\nEnd IssuedFrom\n");
}

TEST(AttributeObject, ValuesAreIndependentAndCopyTakesAllFive) {
  TORVEBOMAttributeObject attribute;
  TORVEBOMAttributeType type = TORVEBOMAttributeTypeString;
  attribute.GetType(type);
  EXPECT_EQ(type, 0);
  // The out-values start at -1, -1.0 and "x", so the zeros and the empty text must come from the
  // attribute.
  int integer = -1;
  double real = -1.0;
  TORVString text(u"x");
  attribute.GetValue(integer);
  attribute.GetValue(real);
  attribute.GetValue(text);
  EXPECT_EQ(integer, 0);
  EXPECT_EQ(real, 0.0);
  EXPECT_TRUE(text.isEmpty());

  // The overloads store integer, real and text side by side. Nothing is read until they have been
  // set, so a setter that overwrote another kind of value would show up below.
  attribute.SetValue(42);
  attribute.SetValue(2.5);
  attribute.SetType(static_cast<TORVEBOMAttributeType>(77));  // any value is kept
  attribute.SetValue(TORVString(u"steel"));
  attribute.GetValue(integer);
  attribute.GetValue(real);
  attribute.GetType(type);
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(static_cast<int>(type), 77);

  TORVString name(u"Material");
  attribute.SetName(name);
  TORVEBOMAttributeObject copy;
  copy = attribute;
  TORVString out;
  copy.GetName(out);
  EXPECT_TRUE(out.equals(name));
  copy.GetValue(out);
  EXPECT_TRUE(out.equals(TORVString(u"steel")));
  copy.GetValue(integer);
  copy.GetValue(real);
  copy.GetType(type);
  EXPECT_EQ(integer, 42);
  EXPECT_EQ(real, 2.5);
  EXPECT_EQ(static_cast<int>(type), 77);
}

TEST(DocLinkObject, IdAndType) {
  TORVEBOMDocLinkObject link;
  TORVString id(u"L-9"), type(u"drawing"), out(u"x");
  link.GetId(out);
  EXPECT_TRUE(out.isEmpty());
  link.SetId(id);
  link.SetType(type);
  link.GetId(out);
  EXPECT_TRUE(out.equals(id));
  link.GetType(out);
  EXPECT_TRUE(out.equals(type));
}

}  // namespace
