// Loading a file into the model, and the model handed in and out.
#include "FrameTestSupport.h"
#include "registry/TORVEBOMObject.h"

using namespace frametest;

namespace {

// Loads small files through DoLoad and checks which model the document holds afterwards, then
// hands models in directly through SetEBOMObject. A held model stops a second read until Finalize,
// a failed parse still leaves a model, and a document with no file has none. Several tests compare
// pointers, because the identity of the model shows whether it was built again.
const char* const kWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

// rootAttributes is put directly after the Name attribute, so it must be empty or begin with a
// blank, as in " Unit=\"INCH\"".
std::string Assembly(const std::string& rootAttributes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM>\n"
         "<Document Name=\"Asm\" Identifier=\"asm\"><Structure><Root Name=\"R\"" + rootAttributes +
         "><Child Name=\"C\"/></Root></Structure></Document>\n</E-BOM>\n";
}

TEST(DocumentLoad, LoadsOnceWhileAModelIsHeld) {
  TempDir dir;
  std::string file = dir.Write("asm.xml", Assembly(" Unit=\"INCH\""));
  DocumentHolder document(true);
  document.Open(file);
  EXPECT_EQ(document->DoLoad(), TORV_S_OK);
  TORVEBOMObject* first = nullptr;
  ASSERT_EQ(document->GetEBOMObject(first), TORV_S_OK);
  ASSERT_NE(first, nullptr);
  TORVUnit unit = TORV_UNIT_NONE;
  document->TORVDocument::GetUnit(unit);
  EXPECT_EQ(unit, TORV_UNIT_INCH);
  // The file changes, but a held model is not read again.
  dir.Write("asm.xml", "not xml at all");
  EXPECT_EQ(document->DoLoad(), TORV_S_OK);
  TORVEBOMObject* again = nullptr;
  document->GetEBOMObject(again);
  // The same pointer shows that the second load returned success without building a new model.
  EXPECT_EQ(again, first);
  // After Finalize the file is read again.
  EXPECT_EQ(document->Finalize(), TORV_S_OK);
  MessageCapture capture;
  // The failure is the proof of a new read, since the file now holds text that is no XML.
  EXPECT_TRUE(document->DoLoad().IsFailure());
}

TEST(DocumentLoad, NoUnitGivesMillimetreAndOneWarning) {
  TempDir dir;
  DocumentHolder document(true);
  document.Open(dir.Write("asm.xml", Assembly("")));
  MessageCapture capture;
  EXPECT_EQ(document->DoLoad(), TORV_S_OK);
  TORVUnit unit = TORV_UNIT_NONE;
  document->TORVDocument::GetUnit(unit);
  EXPECT_EQ(unit, TORV_UNIT_MILLIMETER);
  // A full load warns once, unlike DoLoadHeader, which warns twice for a file without a unit.
  EXPECT_EQ(capture.Count(TORVMessageKind::WarningEvent, kWarning), 1);
}

TEST(DocumentLoad, FailedParseKeepsThePartialModel) {
  TempDir dir;
  DocumentHolder document(true);
  // The text breaks off inside the start tag of Child, after Document and Root have been opened,
  // so there is already something to keep.
  document.Open(dir.Write("broken.xml", "<E-BOM><Document Name=\"Asm\"><Structure><Root Name=\"R\"><Child"));
  MessageCapture capture;
  EXPECT_TRUE(document->DoLoad().IsFailure());
  TORVEBOMObject* model = nullptr;
  EXPECT_EQ(document->GetEBOMObject(model), TORV_S_OK);
  EXPECT_NE(model, nullptr);
}

TEST(DocumentLoad, WithoutAnOpenFile) {
  DocumentHolder document(true);
  MessageCapture capture;
  EXPECT_TRUE(document->DoLoad().IsFailure());
  TORVEBOMObject* model = nullptr;
  // With nothing to parse no model is made, unlike after a parse that failed part way.
  EXPECT_EQ(document->GetEBOMObject(model), TORV_E_NOTDONE);
}

TEST(DocumentModel, SetEBOMObjectKeepsEveryModelAliveUntilTheEnd) {
  DocumentHolder document(true);
  TORVEBOMObject* none = nullptr;
  EXPECT_EQ(document->SetEBOMObject(none), TORV_E_NOTDONE);
  TORVEBOMObject* first = new TORVEBOMObject();
  // The document takes over the object made with new, so the test must not delete it.
  EXPECT_EQ(document->SetEBOMObject(first), TORV_S_OK);
  TORVEBOMObject* held = nullptr;
  document->GetEBOMObject(held);
  EXPECT_EQ(held, first);
  TORVEBOMObject* second = new TORVEBOMObject();
  EXPECT_EQ(document->SetEBOMObject(second), TORV_S_OK);
  // The first model is still usable by whoever got it before.
  TORVEBOMDocumentObjectHandle root;
  // TORV_E_NOTDONE is the answer of a model that has no root document; what matters is that the
  // replaced object can still be called.
  EXPECT_EQ(first->GetRootDocument(root), TORV_E_NOTDONE);
  // Handing in a model the document already knows must not register it for a second deletion.
  EXPECT_EQ(document->SetEBOMObject(first), TORV_S_OK);
  EXPECT_EQ(document->SetEBOMObject(second), TORV_S_OK);
  // Null returns a failure code but still takes effect: the document holds no model afterwards, as
  // the next call shows.
  EXPECT_EQ(document->SetEBOMObject(none), TORV_E_NOTDONE);
  EXPECT_EQ(document->GetEBOMObject(held), TORV_E_NOTDONE);
  // held pointed to the first model until now, so null shows that GetEBOMObject clears its
  // argument on failure.
  EXPECT_EQ(held, nullptr);
  // Both are deleted exactly once with the document (the sanitizer build checks).
}

}  // namespace
