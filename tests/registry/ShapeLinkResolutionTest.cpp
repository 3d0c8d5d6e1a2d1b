/*
 * Checks which document the registry binds to a representation as its shape. Each test fills a new
 * Model, hangs representations on references with AddRep, runs ResolveShapeLinks and reads the
 * binding through ShapeOf. The expectations fix the order of lookup: the representation's
 * identifier against document identifiers, then against names, and after that its shape id in the
 * same two ways. They also fix what stays untouched: representations without a match and
 * references that the registry did not register.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegistryModel.h"

namespace {

using namespace registry_test;

// Name and identifier are set before the representation is attached, the shape id after it. The
// kind, "LIGHT" or "DETAILED" in these tests, is passed as the name.
TORVEBOMRepObject* AddRep(TORVEBOMReferenceObject* reference, const char* kind, const std::string& id,
                          const std::string& shapeId) {
  TORVEBOMRepObject* rep = new TORVEBOMRepObject();
  TORVString text(kind);
  rep->SetName(text);
  text = Text(id);
  rep->SetIdentifier(text);
  reference->AddRep(rep);
  text = Text(shapeId);
  rep->SetShapeId(text);
  return rep;
}

TORVEBOMDocumentObject* ShapeOf(TORVEBOMRepObject* rep) {
  TORVEBOMDocumentObjectHandle out;
  rep->GetShapeDocument(out);
  return out;
}

struct ShapeCase {
  const char* title;
  const char* id;
  const char* shapeId;
  const char* expected;  // label of the bound document, "" for none
};

// In the second row "NB" is no document's identifier but is the name of B, so B is expected
// although the shape id "DA" would find A by identifier.
TEST(ShapeLinks, KeysAreTriedInOrder) {
  // Documents: "A" id DA name NA (definition); "B" id DB name NB (reference);
  // "E" id E0 with an empty name.
  const ShapeCase cases[] = {
      {"identifier before shape id", "DA", "DB", "A"},
      {"identifier by name before shape id by identifier", "NB", "DA", "B"},
      {"shape id by identifier", "none", "DB", "B"},
      {"shape id by name", "none", "NA", "A"},
      {"definition documents bind too", "DA", "", "A"},
      {"empty identifier matches the empty name", "", "DB", "E"},
      {"nothing matches", "none", "nothing", ""},
  };
  for (const ShapeCase& c : cases) {
    // A new model for each row keeps a binding from one row out of the next.
    Model model;
    TORVEBOMDocumentObjectHandle a = model.Definition("DA", "NA");
    TORVEBOMDocumentObjectHandle b = model.ReferenceDocument("DB", "NB");
    TORVEBOMDocumentObjectHandle e = model.Definition("E0", "");
    model.Definition("E1", "");  // a second nameless document is not registered by name
    TORVEBOMReferenceObject* reference = model.Reference("R");
    TORVEBOMRepObject* rep = AddRep(reference, "LIGHT", c.id, c.shapeId);
    EXPECT_EQ(model.Registry().ResolveShapeLinks(), TORV_S_OK) << c.title;
    TORVEBOMDocumentObject* bound = ShapeOf(rep);
    // Documents are told apart by pointer, not by text. A binding to some other document, such as
    // the second nameless one, becomes "?" and fails against every expected label.
    std::string label = bound == nullptr ? ""
                        : bound == static_cast<TORVEBOMDocumentObject*>(a) ? "A"
                        : bound == static_cast<TORVEBOMDocumentObject*>(b) ? "B"
                        : bound == static_cast<TORVEBOMDocumentObject*>(e) ? "E"
                                                                            : "?";
    EXPECT_EQ(label, c.expected) << c.title;
  }
}

TEST(ShapeLinks, BothRepresentationsAndTheRootDocumentNever) {
  Model model;
  TORVEBOMDocumentObjectHandle light = model.Definition("L", "Light");
  TORVEBOMDocumentObjectHandle detailed = model.Definition("D", "Detailed");
  TORVEBOMReferenceObject* both = model.Reference("R1");
  TORVEBOMRepObject* lightRep = AddRep(both, "LIGHT", "L", "");
  TORVEBOMRepObject* detailedRep = AddRep(both, "DETAILED", "D", "");
  TORVEBOMReferenceObject* onlyDetailed = model.Reference("R2");
  // "ROOT-DOC" is the identifier that Model gives its root document. As that finds nothing, the
  // lookup moves on to the shape id "D".
  TORVEBOMRepObject* alone = AddRep(onlyDetailed, "DETAILED", "ROOT-DOC", "D");  // the root is in no map
  model.Reference("R3");  // no representation at all
  EXPECT_EQ(model.Registry().ResolveShapeLinks(), TORV_S_OK);
  EXPECT_EQ(ShapeOf(lightRep), static_cast<TORVEBOMDocumentObject*>(light));
  EXPECT_EQ(ShapeOf(detailedRep), static_cast<TORVEBOMDocumentObject*>(detailed));
  EXPECT_EQ(ShapeOf(alone), static_cast<TORVEBOMDocumentObject*>(detailed));

  // A second run gives the same bindings.
  EXPECT_EQ(model.Registry().ResolveShapeLinks(), TORV_S_OK);
  EXPECT_EQ(ShapeOf(lightRep), static_cast<TORVEBOMDocumentObject*>(light));
  EXPECT_EQ(ShapeOf(alone), static_cast<TORVEBOMDocumentObject*>(detailed));
}

TEST(ShapeLinks, UnmatchedKeepsWhatItHad) {
  Model model;
  TORVEBOMReferenceObject* reference = model.Reference("R");
  TORVEBOMRepObject* rep = AddRep(reference, "LIGHT", "none", "none");
  // This document is never added to the model, so finding it afterwards shows that the run left
  // the old binding alone.
  TORVEBOMDocumentObjectHandle earlier(new TORVEBOMDocumentObject());
  rep->SetShapeDocument(earlier);
  EXPECT_EQ(model.Registry().ResolveShapeLinks(), TORV_S_OK);
  EXPECT_EQ(ShapeOf(rep), static_cast<TORVEBOMDocumentObject*>(earlier));
}

TEST(ShapeLinks, UnregisteredReferencesAreNotVisited) {
  Model model;
  model.Definition("D", "Doc");
  model.Reference("R");
  // The first "R" has already taken the identifier. Both representations below carry "D" in both
  // keys, which would find the definition document, so a null binding means that their references
  // were not visited.
  TORVEBOMReferenceObject* duplicate = model.Reference("R");
  TORVEBOMReferenceObject* nameless = model.Reference("");
  TORVEBOMRepObject* duplicateRep = AddRep(duplicate, "LIGHT", "D", "D");
  TORVEBOMRepObject* namelessRep = AddRep(nameless, "DETAILED", "D", "D");
  EXPECT_EQ(model.Registry().ResolveShapeLinks(), TORV_S_OK);
  EXPECT_EQ(ShapeOf(duplicateRep), nullptr);
  EXPECT_EQ(ShapeOf(namelessRep), nullptr);
}

}  // namespace
