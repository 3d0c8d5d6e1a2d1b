/*
 * Checks how a document record stores its texts, decides its role and owns what is attached to it.
 * The first tests work on fresh documents and compare getters with setters. The later ones attach
 * a root child, issuing records and property sets, then look at reference counts or at a log that
 * the fakes write to when they are destroyed. That log is shared by the whole process, so a test
 * that reads it empties it first and closes the document's scope before judging what was deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelFakes.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMIssuedFromObject.h"

namespace {

using Getter = void (TORVEBOMDocumentObject::*)(TORVString&);
using Setter = void (TORVEBOMDocumentObject::*)(TORVString&);

TEST(DocumentObject, NewDocumentIsAnEmptyDefinition) {
  TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
  EXPECT_TRUE(document->IsDefinition());
  EXPECT_FALSE(document->IsRoot());
  EXPECT_FALSE(document->IsReference());
  EXPECT_FALSE(document->GetIsFilePathMissing());
  for (Getter get : {&TORVEBOMDocumentObject::GetName, &TORVEBOMDocumentObject::GetType,
                     &TORVEBOMDocumentObject::GetFilePath, &TORVEBOMDocumentObject::GetIdentifier,
                     &TORVEBOMDocumentObject::GetSourceUuid}) {
    // The text starts non-empty, so a getter that leaves its argument alone fails the check below.
    TORVString out(u"previous");
    ((*document).*get)(out);
    EXPECT_TRUE(out.isEmpty());
  }
  // Starting from a non-null pointer proves that the getter writes null when no record is set, and
  // does not merely skip the assignment.
  TORVEBOMIssuedFromObject sentinel;
  TORVEBOMIssuedFromObject* issuedFrom = &sentinel;
  document->GetIssuedFrom(issuedFrom);
  EXPECT_EQ(issuedFrom, nullptr);
  // The same idea with a handle: it starts valid and must come back empty.
  TORVEBOMChildObjectHandle root(new TORVEBOMChildObject());
  document->GetRootAssembly(root);
  EXPECT_FALSE(root.IsValid());
}

// All fields are written before the first one is read. Two fields sharing storage would then show
// the later value in the earlier field, which a set-and-get per field would miss.
TEST(DocumentObject, EachTextFieldKeepsItsOwnValue) {
  struct Field {
    Getter get;
    Setter set;
    const char16_t* value;
  };
  const Field fields[] = {
      {&TORVEBOMDocumentObject::GetName, &TORVEBOMDocumentObject::SetName, u"Bracket"},
      {&TORVEBOMDocumentObject::GetType, &TORVEBOMDocumentObject::SetType, u"Part"},
      {&TORVEBOMDocumentObject::GetFilePath, &TORVEBOMDocumentObject::SetFilePath, u"parts/bracket.prt"},
      {&TORVEBOMDocumentObject::GetIdentifier, &TORVEBOMDocumentObject::SetIdentifier, u"DOC-1"},
      {&TORVEBOMDocumentObject::GetSourceUuid, &TORVEBOMDocumentObject::SetSourceUuid, u"9f1c-77"},
  };
  TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
  for (const Field& field : fields) {
    // The setters take a non-const reference, so the text is compared again after the call to show
    // that it was not altered.
    TORVString value(field.value);
    ((*document).*field.set)(value);
    EXPECT_TRUE(value.equals(TORVString(field.value)));
  }
  for (const Field& field : fields) {
    TORVString out;
    ((*document).*field.get)(out);
    EXPECT_TRUE(out.equals(TORVString(field.value))) << out.toUTF8();
  }
}

TEST(DocumentObject, FilePathMissingIsTrueOnlyForTrueInAnyCase) {
  struct Case {
    const char16_t* text;
    bool expected;
  };
  // The whole text must match apart from letter case. Blanks are not trimmed, so "True " and "
  // True" both count as false.
  const Case cases[] = {{u"True", true}, {u"true", true}, {u"TRUE", true},   {u"tRuE", true},
                        {u"yes", false}, {u"1", false},   {u"False", false}, {u"True ", false},
                        {u" True", false}, {u"", false}};
  for (const Case& c : cases) {
    TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
    TORVString set(u"True");
    document->SetFilePathMissing(set);  // set first: a false case must clear it
    TORVString text(c.text);
    document->SetFilePathMissing(text);
    EXPECT_EQ(document->GetIsFilePathMissing(), c.expected) << TORVString(c.text).toUTF8();
  }
}

TEST(DocumentObject, RolesFollowRootAssemblyAndIssuedFrom) {
  struct Case {
    bool root;
    bool issued;
    bool isRoot, isReference, isDefinition;
  };
  // Root and reference are independent and can both hold, as in the last row. A document is a
  // definition only when it is neither.
  const Case cases[] = {{false, false, false, false, true},
                        {false, true, false, true, false},
                        {true, false, true, false, false},
                        {true, true, true, true, false}};
  for (const Case& c : cases) {
    TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
    if (c.root) document->SetRootAssembly(TORVEBOMChildObjectHandle(new TORVEBOMChildObject()));
    // The document takes over the raw pointer, so the test does not delete it.
    if (c.issued) document->SetIssuedFrom(new TORVEBOMIssuedFromObject());
    EXPECT_EQ(document->IsRoot(), c.isRoot);
    EXPECT_EQ(document->IsReference(), c.isReference);
    EXPECT_EQ(document->IsDefinition(), c.isDefinition);
  }
}

TEST(DocumentObject, EmptyRootAssemblyTurnsARootBackIntoADefinition) {
  // Drops entries left by earlier tests, which would otherwise appear in the comparison below.
  fakes::TakeLog();
  TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
  document->SetRootAssembly(TORVEBOMChildObjectHandle(new fakes::Child("root")));
  ASSERT_TRUE(document->IsRoot());
  document->SetRootAssembly(TORVEBOMChildObjectHandle());
  // The log is read while the document is still alive, so the child must have been released by the
  // replacement itself and not by the document's destructor.
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"child root"});
  EXPECT_TRUE(document->IsDefinition());
}

TEST(DocumentObject, ResettingTheSameRootAssemblyKeepsIt) {
  TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
  // The raw pointer adds no count. It stays valid only because the document holds the child.
  TORVEBOMChildObject* child = new TORVEBOMChildObject();
  document->SetRootAssembly(TORVEBOMChildObjectHandle(child));
  TORVEBOMChildObjectHandle same;
  document->GetRootAssembly(same);
  document->SetRootAssembly(same);
  // Releases the local handle, so the count of 1 below is the document's alone. A setter that took
  // the child again without releasing its earlier hold would leave 2.
  same = TORVEBOMChildObjectHandle();
  EXPECT_EQ(child->GetReferenceCount(), 1u);
  EXPECT_TRUE(document->IsRoot());
}

TEST(DocumentObject, LastHandleDeletesRecordAndSetsExactlyOnce) {
  fakes::TakeLog();
  {
    TORVEBOMDocumentObjectHandle document(new fakes::Document("doc"));
    document->SetIssuedFrom(new fakes::IssuedFrom("record"));
    TORVEBOMUserDefinedAttributesObject* first = new fakes::PropertySet("first");
    TORVEBOMUserDefinedAttributesObject* second = new fakes::PropertySet("second");
    TORVEBOMUserDefinedAttributesObject* bim = new fakes::PropertySet("bim");
    // A null set between two real ones must add nothing and leave their order as it is.
    TORVEBOMUserDefinedAttributesObject* none = nullptr;
    document->AddPropertySet(first);
    document->AddPropertySet(none);
    document->AddPropertySet(second);
    document->AddBIMPropertySet(bim);
    document->SetRootAssembly(TORVEBOMChildObjectHandle(new fakes::Child("root")));
  }
  // The order is part of the check. The fake document logs first because a derived destructor runs
  // before its base, then follow the issuing record, the property sets in the order added, the BIM
  // set and the root child.
  EXPECT_EQ(fakes::TakeLog(), (std::vector<std::string>{"document doc", "issued record", "set first", "set second",
                                                        "set bim", "child root"}));
}

TEST(DocumentObject, ReplacedIssuedFromStaysUsableAndIsDeletedOnce) {
  fakes::TakeLog();
  {
    TORVEBOMDocumentObjectHandle document(new TORVEBOMDocumentObject());
    TORVEBOMIssuedFromObject* first = new fakes::IssuedFrom("first");
    document->SetIssuedFrom(first);
    document->SetIssuedFrom(new fakes::IssuedFrom("second"));
    // Replacing the record deletes nothing yet. The document keeps the old one until its own end,
    // because callers may still hold the pointer they were given.
    EXPECT_TRUE(fakes::Log().empty());
    EXPECT_EQ(first->GetAttributeCnt(), 0);  // still alive for whoever held it
    document->SetIssuedFrom(first);          // back again: still owned once
    // Setting a record that is already owned must not enter it a second time, or the log below
    // would hold "issued first" twice.
    document->SetIssuedFrom(first);
    TORVEBOMIssuedFromObject* out = nullptr;
    document->GetIssuedFrom(out);
    EXPECT_EQ(out, first);
    // Null ends the reference role but still deletes neither record.
    document->SetIssuedFrom(nullptr);
    EXPECT_FALSE(document->IsReference());
  }
  std::vector<std::string> log = fakes::TakeLog();
  // Sorted because only the number of deletions matters here, not which record goes first.
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"issued first", "issued second"}));
}

}  // namespace
