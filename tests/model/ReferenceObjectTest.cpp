/*
 * Checks how a reference sorts reps into a detailed and a light slot by name, who deletes them,
 * and how it holds its definition child and source document. Reps are plain pointers that the
 * reference owns once a slot has taken them, while children and documents are reference counted
 * through handles. Deletion tests build the reference in an inner scope and read the fakes' log
 * after it closes. The rep's own fields are tested at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ModelFakes.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"

namespace {

struct Kept {
  TORVEBOMRepObject* detailed;
  TORVEBOMRepObject* light;
};

Kept KeptReps(TORVEBOMReferenceObject& reference) {
  static TORVEBOMRepObject sentinel;  // proves the getters overwrite their out-parameter
  Kept kept{&sentinel, &sentinel};
  reference.GetDetailedRep(kept.detailed);
  reference.GetLightRep(kept.light);
  return kept;
}

TEST(ReferenceObject, AddRepClassifiesByNameIgnoringCase) {
  struct Case {
    const char* name;
    bool detailed;
    bool light;
  };
  // Case is ignored but the whole name has to match: "LIGHTWEIGHT" shows that a prefix is not
  // enough, and " LIGHT" that blanks are not trimmed.
  const Case cases[] = {{"DETAILED", true, false}, {"detailed", true, false}, {"Detailed", true, false},
                        {"LIGHT", false, true},    {"Light", false, true},    {"LIGHTWEIGHT", false, false},
                        {"", false, false},        {" LIGHT", false, false}};
  for (const Case& c : cases) {
    TORVEBOMRepObject* rep = new TORVEBOMRepObject();
    TORVString name(c.name);
    rep->SetName(name);
    // Declared outside the scope because ownership is settled after the reference is gone: a rep
    // that took a slot has been deleted with it, one that was turned away is still the test's to
    // delete.
    bool kept;
    {
      TORVEBOMReferenceObject reference;
      reference.AddRep(rep);
      Kept got = KeptReps(reference);
      EXPECT_EQ(got.detailed, c.detailed ? rep : nullptr) << c.name;
      EXPECT_EQ(got.light, c.light ? rep : nullptr) << c.name;
      kept = c.detailed || c.light;
    }
    if (!kept) delete rep;  // not kept: still the caller's
  }
}

TEST(ReferenceObject, AddRepNullChangesNothing) {
  TORVEBOMReferenceObject reference;
  reference.AddRep(nullptr);
  Kept got = KeptReps(reference);
  EXPECT_EQ(got.detailed, nullptr);
  EXPECT_EQ(got.light, nullptr);
}

TEST(ReferenceObject, ClassificationUsesTheNameAtAddTime) {
  TORVEBOMReferenceObject reference;
  TORVEBOMRepObject* rep = new TORVEBOMRepObject();
  TORVString light(u"LIGHT");
  rep->SetName(light);
  reference.AddRep(rep);
  TORVString other(u"DETAILED");
  // Renaming a rep that is already held does not move it; it would have to be added again to reach
  // the other slot.
  rep->SetName(other);
  Kept got = KeptReps(reference);
  EXPECT_EQ(got.light, rep);
  EXPECT_EQ(got.detailed, nullptr);
}

TEST(ReferenceObject, DeletingAReferenceDeletesItsRepsOnceAndReleasesItsLinks) {
  fakes::TakeLog();
  TORVEBOMChildObject* child = new fakes::Child("definition");
  TORVEBOMDocumentObject* document = new fakes::Document("source");
  {
    TORVEBOMReferenceObject reference;
    reference.AddRep(new fakes::Rep("DETAILED", "d"));
    reference.AddRep(new fakes::Rep("LIGHT", "l"));
    // The temporary handle is gone at the end of the statement, so the count of 1 read below is
    // the reference's own hold.
    reference.ProposeDefinitionChild(TORVEBOMChildObjectHandle(child));
    reference.SetSourceDocument(TORVEBOMDocumentObjectHandle(document));
    EXPECT_EQ(child->GetReferenceCount(), 1u);
    EXPECT_EQ(document->GetReferenceCount(), 1u);
  }
  // The exact order is part of the check: detailed rep, light rep, then the child and the
  // document, which die here because the reference held their last handles.
  EXPECT_EQ(fakes::TakeLog(),
            (std::vector<std::string>{"rep d", "rep l", "child definition", "document source"}));
}

TEST(ReferenceObject, ReplacedRepsAreKeptAliveAndDeletedOnce) {
  fakes::TakeLog();
  {
    TORVEBOMReferenceObject reference;
    TORVEBOMRepObject* first = new fakes::Rep("LIGHT", "first");
    reference.AddRep(first);
    reference.AddRep(new fakes::Rep("light", "second"));
    EXPECT_TRUE(fakes::Log().empty());
    TORVString id(u"still usable");
    first->SetIdentifier(id);  // a caller's pointer to the replaced rep stays valid
    // "first" is now both a formerly replaced rep and the current one, and must still be deleted
    // once.
    reference.AddRep(first);   // back again
    EXPECT_EQ(KeptReps(reference).light, first);
    reference.AddRep(first);  // the same rep twice
  }
  std::vector<std::string> log = fakes::TakeLog();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"rep first", "rep second"}));
}

TEST(ReferenceObject, OneRepInBothSlotsIsDeletedOnce) {
  fakes::TakeLog();
  {
    TORVEBOMReferenceObject reference;
    TORVEBOMRepObject* rep = new fakes::Rep("LIGHT", "both");
    reference.AddRep(rep);
    TORVString detailed(u"DETAILED");
    rep->SetName(detailed);
    // Adding the renamed rep fills the detailed slot and leaves the light slot as it was, so one
    // pointer sits in both.
    reference.AddRep(rep);
    Kept got = KeptReps(reference);
    EXPECT_EQ(got.light, rep);
    EXPECT_EQ(got.detailed, rep);
    // The light slot changes hands while the detailed slot still points to "both", so deleting the
    // replaced rep here would leave that slot dangling.
    reference.AddRep(new fakes::Rep("LIGHT", "other"));  // the rep stays as the detailed one
    EXPECT_TRUE(fakes::Log().empty());
  }
  std::vector<std::string> log = fakes::TakeLog();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"rep both", "rep other"}));
}

TEST(ReferenceObject, FirstProposedDefinitionChildStays) {
  TORVEBOMChildObjectHandle a(new TORVEBOMChildObject());
  TORVEBOMChildObjectHandle b(new TORVEBOMChildObject());
  struct Case {
    // Pointers, not handle copies: copies in the table would still be alive at the end and raise
    // the counts that are expected to be 1.
    std::vector<const TORVEBOMChildObjectHandle*> proposals;
    const TORVEBOMChildObjectHandle* expected;
  };
  const TORVEBOMChildObjectHandle empty;
  // An empty handle does not use up the first proposal: empty then a gives a. Once b is held,
  // neither an empty handle nor a replaces it.
  const Case cases[] = {
      {{&a, &b}, &a},
      {{&empty, &a}, &a},
      {{&empty}, &empty},
      {{&b, &empty, &a}, &b},
  };
  for (const Case& c : cases) {
    TORVEBOMReferenceObject reference;
    for (const TORVEBOMChildObjectHandle* proposal : c.proposals) reference.ProposeDefinitionChild(*proposal);
    TORVEBOMChildObjectHandle out;
    reference.GetDefinitionChild(out);
    EXPECT_TRUE(out == *c.expected);
  }
  // The references and out-handles of the loop are gone, so a count above 1 would mean that one of
  // them failed to release its hold.
  EXPECT_EQ(a->GetReferenceCount(), 1u);
  EXPECT_EQ(b->GetReferenceCount(), 1u);
}

TEST(RepObject, FieldsAndShapeDocument) {
  fakes::TakeLog();
  {
    TORVEBOMRepObject rep;
    TORVString name(u"LIGHT"), id(u"R-1"), shape(u"S-1"), type(u"cgr");
    rep.SetName(name);
    rep.SetIdentifier(id);
    rep.SetShapeId(shape);
    rep.SetShapeType(type);
    TORVString out;
    rep.GetName(out);
    EXPECT_TRUE(out.equals(name));
    rep.GetIdentifier(out);
    EXPECT_TRUE(out.equals(id));
    rep.GetShapeId(out);
    EXPECT_TRUE(out.equals(shape));
    rep.GetShapeType(out);
    EXPECT_TRUE(out.equals(type));
    TORVEBOMDocumentObjectHandle document;
    rep.GetShapeDocument(document);
    EXPECT_FALSE(document.IsValid());
    // The rep and the local handle come to share this document, so its single log entry appears
    // when the scope has released both.
    rep.SetShapeDocument(TORVEBOMDocumentObjectHandle(new fakes::Document("shape")));
    rep.GetShapeDocument(document);
    EXPECT_TRUE(document.IsValid());
  }
  EXPECT_EQ(fakes::TakeLog(), std::vector<std::string>{"document shape"});
}

}  // namespace
