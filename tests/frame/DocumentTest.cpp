// The document's answers to the framework and its entry points.
#include "FrameTestSupport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"

using namespace frametest;

namespace {

TEST(DocumentEntryPoints, FactoriesWithoutOutputPointer) {
  EXPECT_EQ(TORVEBOMReaderCreateDocument(nullptr), 0x1000001u);
  EXPECT_EQ(TORVEBOMWriterCreateDocument(nullptr), 0x1000001u);
}

// A failed create must overwrite the caller's pointer. It starts as the non-null 0x1, so the final
// null check can pass only if the factory itself stored null.
TEST(DocumentEntryPoints, FactoryWithoutMemoryFailsWithNull) {
  TORVDocument* document = reinterpret_cast<TORVDocument*>(0x1);
  TORVMemoryManager::SetFailAfter(0);
  std::uint32_t code = TORVEBOMReaderCreateDocument(&document);
  // The failure setting goes back to -1 straight after the call, before anything is checked, so
  // the checks and later tests run with normal allocation.
  TORVMemoryManager::SetFailAfter(-1);
  EXPECT_EQ(code, 0x1000001u);
  EXPECT_EQ(document, nullptr);
}

TEST(DocumentEntryPoints, InitializeTwiceFinalizeTwice) {
  TORVString name(u"/EBOM/ImportPartsMP");
  EXPECT_EQ(TORVEBOMInitialize(), 0u);
  EXPECT_EQ(TORVEBOMInitialize(), 0u);
  // The calls are counted: after two initializations the first finalize leaves the option
  // registered and still readable as true, and the second one removes it.
  EXPECT_EQ(TORVEBOMFinalize(), 0u);
  ASSERT_NE(TORVInternalOptionManager::GetInstance().FindOption(name), nullptr);
  bool value = false;
  EXPECT_TRUE(TORVInternalOptionManager::GetInstance().FindOption(name)->GetValue(value).IsSuccess());
  EXPECT_TRUE(value);
  EXPECT_EQ(TORVEBOMFinalize(), 0u);
  EXPECT_EQ(TORVInternalOptionManager::GetInstance().FindOption(name), nullptr);
}

TEST(DocumentAnswers, TypeUnitThreadsAndRoles) {
  DocumentHolder reading(true);
  DocumentHolder writing(false);
  TORVString type;
  EXPECT_EQ(reading->GetType(type), TORV_S_OK);
  EXPECT_EQ(type.toUTF8(), "EBOM");
  TORVUnit unit = TORV_UNIT_NONE;
  EXPECT_EQ(reading->GetDefaultUnit(unit), TORV_S_OK);
  EXPECT_EQ(unit, TORV_UNIT_MILLIMETER);
  EXPECT_FALSE(reading->IsThreadSafe());
  EXPECT_TRUE(reading->IsReading());
  EXPECT_FALSE(reading->IsWriting());
  EXPECT_FALSE(writing->IsReading());
  EXPECT_TRUE(writing->IsWriting());
  EXPECT_EQ(reading->Initialize(), TORV_S_OK);
  EXPECT_EQ(reading->Finalize(), TORV_S_OK);
  // The start value 0x1 is only compared, never followed; it shows that the call stores null even
  // though it answers that nothing was done.
  TORVEBOMObject* model = reinterpret_cast<TORVEBOMObject*>(0x1);
  EXPECT_EQ(reading->GetEBOMObject(model), TORV_E_NOTDONE);
  EXPECT_EQ(model, nullptr);
}

TEST(DocumentAnswers, RepresentationTypes) {
  DocumentHolder document(true);
  TORVRepType assembly(TORVString(u"Assembly"));
  TORVRepType header(TORVString(u"Header"));
  TORVRepTypes exported;
  EXPECT_EQ(document->GetSupportedExportRepTypes(exported), TORV_S_OK);
  EXPECT_TRUE(exported.Contains(assembly));
  EXPECT_EQ(exported.GetCount(), 1);
  // The two lists have separate roles. Header, put into the first beforehand, must survive alone
  // there, while Assembly arrives in the second.
  TORVRepTypes first;
  first.Add(header);
  TORVRepTypes second;
  EXPECT_EQ(document->GetSupportedImportRepTypes(first, second), TORV_S_OK);
  EXPECT_EQ(first.GetCount(), 1);
  EXPECT_TRUE(first.Contains(header));
  EXPECT_TRUE(second.Contains(assembly));
  // Here the list is both input and output: Header and Assembly go in, and only Assembly, the one
  // type the export supports, remains.
  TORVRepTypes preferred;
  preferred.Add(header);
  preferred.Add(assembly);
  EXPECT_EQ(document->GetPreferredExportRepTypes(preferred), TORV_S_OK);
  EXPECT_EQ(preferred.GetCount(), 1);
  EXPECT_TRUE(preferred.Contains(assembly));
}

TEST(DocumentAnswers, UnsupportedRepresentationRequests) {
  DocumentHolder document(true);
  TORVRepType header(TORVString(u"Header"));
  TORVRepType other(TORVString(u"Mesh"));
  // The two refusals treat the output pointer differently: the import request leaves it as it was,
  // the export request sets it to null. The address 0x10 serves only for comparison and is never
  // dereferenced.
  auto* untouched = reinterpret_cast<TORVImportRepresentation*>(0x10);
  TORVImportRepresentation* importRep = untouched;
  EXPECT_EQ(document->GetKestrelImportRep(header, importRep), TORV_E_UNSUPPORTED);
  EXPECT_EQ(importRep, untouched);
  auto* exportRep = reinterpret_cast<TORVExportRepresentation*>(0x10);
  EXPECT_EQ(document->GetKestrelExportRep(other, exportRep), TORV_E_NOTDONE);
  EXPECT_EQ(exportRep, nullptr);
}

}  // namespace
