/*
 * Checks a record that stores TORVString values under C string keys. SetValue adds an entry or
 * replaces the value of an existing one, GetValue fills an output parameter, and both return a
 * result whose code tells an absent key from an invalid one. A failed read leaves the output as it
 * was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/TORVDocumentInformation.h"
#include "tests/base/TestSupport.h"

namespace {

TEST(DocumentInformation, KeysAreDistinctTexts) {
  const char* keys[] = {TORVDocumentInformation::FILE_NAME, TORVDocumentInformation::DOCUMENT_TYPE,
                        TORVDocumentInformation::UNITS};
  for (const char* key : keys) {
    ASSERT_NE(key, nullptr);
    EXPECT_GT(std::strlen(key), 0u);
  }
  // Compares the text, not the addresses: two keys with equal text would end up sharing one entry.
  EXPECT_STRNE(keys[0], keys[1]);
  EXPECT_STRNE(keys[1], keys[2]);
  EXPECT_STRNE(keys[0], keys[2]);
}

TEST(DocumentInformation, SetReplaceAndGet) {
  TORVDocumentInformation record;
  TORVString value(u"untouched");
  // The key is valid but not set yet, which is reported differently from the invalid argument that
  // a null key gives.
  EXPECT_EQ(record.GetValue(TORVDocumentInformation::UNITS, value).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(Units(value), u"untouched");

  EXPECT_TRUE(record.SetValue(TORVDocumentInformation::FILE_NAME, TORVString(u"top.xml")).IsSuccess());
  EXPECT_TRUE(record.SetValue(TORVDocumentInformation::UNITS, TORVString(u"INCH")).IsSuccess());
  EXPECT_TRUE(record.SetValue(TORVDocumentInformation::UNITS, TORVString(u"MILLIMETER")).IsSuccess());
  // Three calls used two different keys, so the second UNITS value replaced the first.
  EXPECT_EQ(record.GetCount(), 2);
  EXPECT_TRUE(record.GetValue(TORVDocumentInformation::UNITS, value).IsSuccess());
  EXPECT_EQ(Units(value), u"MILLIMETER");
  EXPECT_TRUE(record.GetValue(TORVDocumentInformation::FILE_NAME, value).IsSuccess());
  EXPECT_EQ(Units(value), u"top.xml");
  EXPECT_TRUE(record.SetValue(TORVDocumentInformation::DOCUMENT_TYPE, TORVString()).IsSuccess());
  // An empty value counts as set, so reading it succeeds where an absent key would fail.
  EXPECT_TRUE(record.GetValue(TORVDocumentInformation::DOCUMENT_TYPE, value).IsSuccess());
  EXPECT_TRUE(value.isEmpty());
}

TEST(DocumentInformation, BadKeys) {
  TORVDocumentInformation record;
  EXPECT_EQ(record.SetValue(nullptr, TORVString(u"x")).GetCode(), TORV_E_INVALIDARG);
  EXPECT_EQ(record.SetValue("", TORVString(u"x")).GetCode(), TORV_E_INVALIDARG);
  EXPECT_EQ(record.GetCount(), 0);
  TORVString value(u"kept");
  EXPECT_EQ(record.GetValue(nullptr, value).GetCode(), TORV_E_INVALIDARG);
  EXPECT_TRUE(record.GetValue("", value).IsFailure());
  // The byte 0xFF cannot occur in UTF-8, so this key is not valid text.
  EXPECT_TRUE(record.GetValue("\xFF\xFE", value).IsFailure());
  EXPECT_EQ(Units(value), u"kept");
}

}  // namespace
