/*
 * Exercises the TORVDocument base class on its own: the order of its virtual function table, the
 * answers of operations a format has not replaced, and the state the base keeps itself, such as
 * roles, reference count, unit, file handle, options and header. TestDocument is a thin derived
 * class that lets the tests set and observe this state, and TypedDocument replaces two operations
 * to show that overriding takes effect. Calls often go through a TORVDocument reference or
 * pointer, so that virtual dispatch is tested too. Lookups start with a non-null pointer, so a
 * null written on failure can be told from a variable left alone. No state is shared between
 * tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/TORVFile.h"
#include "platform/calyx/TORVDocument.h"

namespace {

// A document as a format library would derive it: it sets the roles and shows the
// protected file handle, and says when it is destroyed.
class TestDocument : public TORVDocument {
 public:
  // When destroyed is given, the bool must outlive the document, because the destructor writes
  // through it.
  TestDocument(bool reading, bool writing, bool* destroyed = nullptr)
      : TORVDocument("TestDocument"), m_destroyed(destroyed) {
    // The roles are inherited members, which a derived class cannot name in its initialiser list.
    // They are assigned here, after the base constructor has run, so these values replace whatever
    // it set.
    m_isReading = reading;
    m_isWriting = writing;
  }
  // The flag is raised only if destruction reaches this derived class. A delete through a
  // TORVDocument pointer does so because the base destructor is virtual, which override makes the
  // compiler check.
  ~TestDocument() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }
  // Returning a reference avoids making another handle here, which matters to the test that
  // expects the file's reference count to be exactly 1.
  const TORVFileHandle& File() const { return GetFileHandle(); }

 private:
  // Borrowed from the test, or null when the test does not watch for destruction.
  bool* m_destroyed;
};

// The slot of a virtual member function in the table, from the Itanium C++ ABI form of
// its pointer (one plus the byte offset in the table).
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  // Stops the build on an ABI whose member pointers have another size, where the arithmetic below
  // would read something else.
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer expected");
  std::ptrdiff_t words[2];
  // A member pointer cannot be cast to an integer, so its bytes are copied out. The first word
  // holds the table position, the second the adjustment of this, which is not needed here.
  std::memcpy(words, &member, sizeof(words));
  // With 8-byte pointers, a function at byte 16 of the table is stored as 17, and (17 - 1) / 8
  // gives slot 2. The result has meaning for virtual functions only: for others the first word is
  // a code address.
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// One row of the expected table. The row's position in the array, not a stored number, says which
// slot is expected.
struct Slot {
  // Shown when the row fails, since a bare slot number would not say which operation moved.
  const char* name;
  // The slot the compiler really gave the function, signed like the word it is computed from.
  std::ptrdiff_t slot;
};

// Callers compiled against the class pick a virtual function by its slot, so a function inserted,
// removed or moved makes callers that are not rebuilt reach the wrong one. Rows must therefore
// stay in table order. One function inserted in the middle shifts those after it, and each shifted
// row fails under its own name.
TEST(DocumentTable, KeepsTheFrameworkSlotOrder) {
  // Slots 0 and 1 hold the two destructor entries; every operation follows in order.
  const Slot slots[] = {
      {"RaiseReference", SlotOf(&TORVDocument::RaiseReference)},
      {"LowerReference", SlotOf(&TORVDocument::LowerReference)},
      {"GetName", SlotOf(&TORVDocument::GetName)},
      {"GetType", SlotOf(&TORVDocument::GetType)},
      {"GetCADSystemKernelAndToolkitInfo", SlotOf(&TORVDocument::GetCADSystemKernelAndToolkitInfo)},
      {"Initialize", SlotOf(&TORVDocument::Initialize)},
      {"Finalize", SlotOf(&TORVDocument::Finalize)},
      {"GetNativeDocument", SlotOf(&TORVDocument::GetNativeDocument)},
      {"SetNativeDocument", SlotOf(&TORVDocument::SetNativeDocument)},
      {"SetFileHandle", SlotOf(&TORVDocument::SetFileHandle)},
      {"Import", SlotOf(&TORVDocument::Import)},
      {"InitializeOptions", SlotOf(&TORVDocument::InitializeOptions)},
      {"GetOptions", SlotOf(&TORVDocument::GetOptions)},
      {"GetOption", SlotOf(&TORVDocument::GetOption)},
      {"ProcessUserOptions", SlotOf(&TORVDocument::ProcessUserOptions)},
      {"GetSupportedExportRepTypes", SlotOf(&TORVDocument::GetSupportedExportRepTypes)},
      {"GetSupportedImportRepTypes", SlotOf(&TORVDocument::GetSupportedImportRepTypes)},
      {"GetPreferredExportRepTypes", SlotOf(&TORVDocument::GetPreferredExportRepTypes)},
      {"InitializeRepLinker", SlotOf(&TORVDocument::InitializeRepLinker)},
      {"SetUnit", SlotOf(&TORVDocument::SetUnit)},
      {"GetUnit", SlotOf(&TORVDocument::GetUnit)},
      {"SetVisualization", SlotOf(&TORVDocument::SetVisualization)},
      {"GetVisualization", SlotOf(&TORVDocument::GetVisualization)},
      {"SetMiscData", SlotOf(&TORVDocument::SetMiscData)},
      {"GetMiscData", SlotOf(&TORVDocument::GetMiscData)},
      {"GetNativeDocumentCaptive", SlotOf(&TORVDocument::GetNativeDocumentCaptive)},
      {"SetNativeDocumentCaptive", SlotOf(&TORVDocument::SetNativeDocumentCaptive)},
      {"SetInputDocumentOptions", SlotOf(&TORVDocument::SetInputDocumentOptions)},
      {"SetInternalOption", SlotOf(&TORVDocument::SetInternalOption)},
      {"IsThreadSafe", SlotOf(&TORVDocument::IsThreadSafe)},
      {"IsImportPartsMPSafe", SlotOf(&TORVDocument::IsImportPartsMPSafe)},
      {"GetGUID", SlotOf(&TORVDocument::GetGUID)},
      {"SetRestoreCallbacks", SlotOf(&TORVDocument::SetRestoreCallbacks)},
      {"UnsetRestoreCallbacks", SlotOf(&TORVDocument::UnsetRestoreCallbacks)},
      {"GetFileTitle", SlotOf(&TORVDocument::GetFileTitle)},
      {"GetWorldOrientation", SlotOf(&TORVDocument::GetWorldOrientation)},
      {"GetFileType", SlotOf(&TORVDocument::GetFileType)},
      {"SetWorldOrientation", SlotOf(&TORVDocument::SetWorldOrientation)},
      {"GetPartName", SlotOf(&TORVDocument::GetPartName)},
      {"GetProhibitLoad", SlotOf(&TORVDocument::GetProhibitLoad)},
      {"ProcessAssemblyPMI", SlotOf(&TORVDocument::ProcessAssemblyPMI)},
      {"SetPMIData", SlotOf(&TORVDocument::SetPMIData)},
      {"GetPMIData", SlotOf(&TORVDocument::GetPMIData)},
      {"SetMappingData", SlotOf(&TORVDocument::SetMappingData)},
      {"GetMappingData", SlotOf(&TORVDocument::GetMappingData)},
      {"GetReportStatus", SlotOf(&TORVDocument::GetReportStatus)},
      {"SetDefinitionIdentifier", SlotOf(&TORVDocument::SetDefinitionIdentifier)},
      {"SetIsDocumentOfFeature", SlotOf(&TORVDocument::SetIsDocumentOfFeature)},
      {"IsDocumentOfFeature", SlotOf(&TORVDocument::IsDocumentOfFeature)},
      {"SetShiftTranslation", SlotOf(&TORVDocument::SetShiftTranslation)},
      {"GetShiftTranslation", SlotOf(&TORVDocument::GetShiftTranslation)},
      {"TargetUnitChanged", SlotOf(&TORVDocument::TargetUnitChanged)},
      {"IsUnitChanged", SlotOf(&TORVDocument::IsUnitChanged)},
      {"SetExternalDocType", SlotOf(&TORVDocument::SetExternalDocType)},
      {"GetExternalDocType", SlotOf(&TORVDocument::GetExternalDocType)},
      {"RemoveBodiesWithIDs", SlotOf(&TORVDocument::RemoveBodiesWithIDs)},
      {"FinalizeVisualization", SlotOf(&TORVDocument::FinalizeVisualization)},
      {"GetKestrelExportRep", SlotOf(&TORVDocument::GetKestrelExportRep)},
      {"GetKestrelImportRep", SlotOf(&TORVDocument::GetKestrelImportRep)},
      {"DoLoadHeader", SlotOf(&TORVDocument::DoLoadHeader)},
      {"DoLoad", SlotOf(&TORVDocument::DoLoad)},
      {"DoPreProcess", SlotOf(&TORVDocument::DoPreProcess)},
      {"DoPostProcess", SlotOf(&TORVDocument::DoPostProcess)},
      {"DoSave", SlotOf(&TORVDocument::DoSave)},
      {"ImportFinish", SlotOf(&TORVDocument::ImportFinish)},
      {"DoGetPersistentID", SlotOf(&TORVDocument::DoGetPersistentID)},
      {"DoGetPersistentName", SlotOf(&TORVDocument::DoGetPersistentName)},
      {"DoGetBoundingBox", SlotOf(&TORVDocument::DoGetBoundingBox)},
      {"DoGetShiftVector", SlotOf(&TORVDocument::DoGetShiftVector)},
      {"SetTranslationContext", SlotOf(&TORVDocument::SetTranslationContext)},
      {"GetDefaultUnit", SlotOf(&TORVDocument::GetDefaultUnit)},
      {"SetHBRStatus", SlotOf(&TORVDocument::SetHBRStatus)},
      {"GetHBRStatus", SlotOf(&TORVDocument::GetHBRStatus)},
  };
  // The 2 skips the destructor entries: RaiseReference at index 0 must be in slot 2, GetType at
  // index 3 in slot 5. EXPECT rather than ASSERT lets the loop go on and list each row that moved.
  for (std::size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
    EXPECT_EQ(slots[i].slot, static_cast<std::ptrdiff_t>(i + 2)) << slots[i].name;
}

// Pairs an operation with a call to it. The operations take different arguments, so each is
// wrapped in a lambda of one common shape that a single loop can run.
struct DefaultCase {
  // Identifies the failing operation in the loop's message.
  const char* name;
  // Takes the base type, so the call sees the document as the framework does, and returns the
  // operation's own result unchanged.
  std::function<TORVResult(TORVDocument&)> call;
};

// Covers operations whose base version does nothing but report TORV_E_NOTDONE. Those with working
// behaviour in the base, such as SetUnit, SetFileHandle and SetInternalOption, have tests of their
// own further down. An operation that gains real behaviour in the base no longer belongs in this
// table.
TEST(DocumentDefaults, AnswerNotCarriedOut) {
  // Serves as input for some calls and as output for many others. The check after the loop
  // therefore shows that some call wrote to it, but not which one.
  TORVString text(u"kept");
  // Starts empty, so a single type added by any of the calls is enough to fail the check at the
  // end.
  TORVRepTypes types;
  // Only an input: the type asked for in the two GetKestrel calls.
  TORVRepType assembly(TORVString(u"Assembly"));
  // A real, non-null address, so both a null and another pointer written over it would be noticed.
  void* pointer = &text;
  // Starts as true, so that a default which writes false before giving up is caught.
  bool flag = true;
  // A non-zero start value, so that a default which clears its output is caught.
  std::int32_t status = 7;
  // Differs from TORV_UNIT_NONE, which GetUnit gives for a new document, so a reset to that value
  // would be seen.
  TORVUnit unit = TORV_UNIT_INCH;
  TORVWorldOrientation orientation = TORV_WORLD_ORIENTATION_Z_UP;
  // The elements differ from each other and from zero, so a write to just one of them, or a change
  // of order, is visible. The same array is input to SetShiftTranslation and output of two
  // getters.
  std::array<double, 3> shift{1, 2, 3};
  std::array<double, 6> box{1, 2, 3, 4, 5, 6};
  // Not a representation at all: the address of the string is only a marker to compare with later.
  // It must never be dereferenced or deleted.
  TORVExportRepresentation* exportRep = reinterpret_cast<TORVExportRepresentation*>(&text);
  TORVImportRepresentation* importRep = reinterpret_cast<TORVImportRepresentation*>(&text);
  TORVDynamicArray<std::int32_t> ids;
  // The lambdas capture the locals above by reference, so the calls work on the very variables
  // checked after the loop. For the same reason the table must not outlive this function.
  const DefaultCase cases[] = {
      {"GetType", [&](TORVDocument& d) { return d.GetType(text); }},
      {"GetCADSystemKernelAndToolkitInfo",
       [&](TORVDocument& d) { return d.GetCADSystemKernelAndToolkitInfo(text, text, text); }},
      {"Initialize", [&](TORVDocument& d) { return d.Initialize(); }},
      {"Finalize", [&](TORVDocument& d) { return d.Finalize(); }},
      {"GetNativeDocument", [&](TORVDocument& d) { return d.GetNativeDocument(pointer); }},
      {"SetNativeDocument", [&](TORVDocument& d) { return d.SetNativeDocument(pointer); }},
      {"Import", [&](TORVDocument& d) { return d.Import(&d); }},
      {"InitializeOptions", [&](TORVDocument& d) { return d.InitializeOptions(); }},
      {"ProcessUserOptions", [&](TORVDocument& d) { return d.ProcessUserOptions(); }},
      {"GetSupportedExportRepTypes", [&](TORVDocument& d) { return d.GetSupportedExportRepTypes(types); }},
      {"GetSupportedImportRepTypes", [&](TORVDocument& d) { return d.GetSupportedImportRepTypes(types, types); }},
      {"GetPreferredExportRepTypes", [&](TORVDocument& d) { return d.GetPreferredExportRepTypes(types); }},
      {"InitializeRepLinker", [&](TORVDocument& d) { return d.InitializeRepLinker(); }},
      {"SetVisualization", [&](TORVDocument& d) { return d.SetVisualization(true); }},
      {"GetVisualization", [&](TORVDocument& d) { return d.GetVisualization(flag); }},
      {"SetMiscData", [&](TORVDocument& d) { return d.SetMiscData(pointer); }},
      {"GetMiscData", [&](TORVDocument& d) { return d.GetMiscData(pointer); }},
      {"GetNativeDocumentCaptive", [&](TORVDocument& d) { return d.GetNativeDocumentCaptive(flag); }},
      {"SetNativeDocumentCaptive", [&](TORVDocument& d) { return d.SetNativeDocumentCaptive(true); }},
      {"SetInputDocumentOptions", [&](TORVDocument& d) { return d.SetInputDocumentOptions(&d); }},
      {"GetGUID", [&](TORVDocument& d) { return d.GetGUID(text); }},
      {"SetRestoreCallbacks", [&](TORVDocument& d) { return d.SetRestoreCallbacks(pointer); }},
      {"UnsetRestoreCallbacks", [&](TORVDocument& d) { return d.UnsetRestoreCallbacks(); }},
      {"GetFileTitle", [&](TORVDocument& d) { return d.GetFileTitle(text); }},
      {"GetWorldOrientation", [&](TORVDocument& d) { return d.GetWorldOrientation(orientation); }},
      {"GetFileType", [&](TORVDocument& d) { return d.GetFileType(text); }},
      {"SetWorldOrientation", [&](TORVDocument& d) { return d.SetWorldOrientation(TORV_WORLD_ORIENTATION_Y_UP); }},
      {"GetPartName", [&](TORVDocument& d) { return d.GetPartName(text); }},
      {"ProcessAssemblyPMI", [&](TORVDocument& d) { return d.ProcessAssemblyPMI(); }},
      {"SetPMIData", [&](TORVDocument& d) { return d.SetPMIData(pointer); }},
      {"GetPMIData", [&](TORVDocument& d) { return d.GetPMIData(pointer); }},
      {"SetMappingData", [&](TORVDocument& d) { return d.SetMappingData(pointer); }},
      {"GetMappingData", [&](TORVDocument& d) { return d.GetMappingData(pointer); }},
      {"GetReportStatus", [&](TORVDocument& d) { return d.GetReportStatus(status); }},
      {"SetDefinitionIdentifier", [&](TORVDocument& d) { return d.SetDefinitionIdentifier(text); }},
      {"SetIsDocumentOfFeature", [&](TORVDocument& d) { return d.SetIsDocumentOfFeature(true); }},
      {"SetShiftTranslation", [&](TORVDocument& d) { return d.SetShiftTranslation(shift); }},
      {"GetShiftTranslation", [&](TORVDocument& d) { return d.GetShiftTranslation(shift); }},
      {"TargetUnitChanged", [&](TORVDocument& d) { return d.TargetUnitChanged(TORV_UNIT_METER); }},
      {"SetExternalDocType", [&](TORVDocument& d) { return d.SetExternalDocType(text); }},
      {"GetExternalDocType", [&](TORVDocument& d) { return d.GetExternalDocType(text); }},
      {"RemoveBodiesWithIDs", [&](TORVDocument& d) { return d.RemoveBodiesWithIDs(ids); }},
      {"FinalizeVisualization", [&](TORVDocument& d) { return d.FinalizeVisualization(); }},
      {"GetKestrelExportRep", [&](TORVDocument& d) { return d.GetKestrelExportRep(assembly, exportRep); }},
      {"GetKestrelImportRep", [&](TORVDocument& d) { return d.GetKestrelImportRep(assembly, importRep); }},
      {"DoLoadHeader", [&](TORVDocument& d) { return d.DoLoadHeader(); }},
      {"DoLoad", [&](TORVDocument& d) { return d.DoLoad(); }},
      {"DoPreProcess", [&](TORVDocument& d) { return d.DoPreProcess(); }},
      {"DoPostProcess", [&](TORVDocument& d) { return d.DoPostProcess(); }},
      {"DoSave", [&](TORVDocument& d) { return d.DoSave(); }},
      {"ImportFinish", [&](TORVDocument& d) { return d.ImportFinish(); }},
      {"DoGetPersistentID", [&](TORVDocument& d) { return d.DoGetPersistentID(pointer, text); }},
      {"DoGetPersistentName", [&](TORVDocument& d) { return d.DoGetPersistentName(pointer, text); }},
      {"DoGetBoundingBox", [&](TORVDocument& d) { return d.DoGetBoundingBox(box); }},
      {"DoGetShiftVector", [&](TORVDocument& d) { return d.DoGetShiftVector(shift); }},
      {"SetTranslationContext", [&](TORVDocument& d) { return d.SetTranslationContext(pointer); }},
      {"GetDefaultUnit", [&](TORVDocument& d) { return d.GetDefaultUnit(unit); }},
      {"SetHBRStatus", [&](TORVDocument& d) { return d.SetHBRStatus(true); }},
      {"GetHBRStatus", [&](TORVDocument& d) { return d.GetHBRStatus(flag); }},
  };
  // One document takes the calls one after another, Finalize among the first. A default that left
  // state behind and so changed a later answer would fail here.
  TestDocument document(true, false);
  // Compares the code, not just failure as such: TORV_E_NOTDONE says that the operation was not
  // carried out, which differs from an error like TORV_E_INVALIDARG.
  for (const DefaultCase& c : cases) EXPECT_EQ(c.call(document).GetCode(), TORV_E_NOTDONE) << c.name;

  // Nothing was touched: out-parameters keep what the caller had in them.
  EXPECT_TRUE(text.equals(TORVString(u"kept")));
  EXPECT_TRUE(types.IsEmpty());
  // Compares the address only. The string it points to has its own check above.
  EXPECT_EQ(pointer, static_cast<void*>(&text));
  EXPECT_TRUE(flag);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(unit, TORV_UNIT_INCH);
  EXPECT_EQ(orientation, TORV_WORLD_ORIENTATION_Z_UP);
  EXPECT_EQ(shift, (std::array<double, 3>{1, 2, 3}));
  EXPECT_EQ(box, (std::array<double, 6>{1, 2, 3, 4, 5, 6}));
  // The markers must come back as they were. Unlike GetOption, which writes null when it finds
  // nothing, these two defaults leave the caller's pointer alone.
  EXPECT_EQ(exportRep, reinterpret_cast<TORVExportRepresentation*>(&text));
  EXPECT_EQ(importRep, reinterpret_cast<TORVImportRepresentation*>(&text));
}

// These operations return a plain bool and so cannot report TORV_E_NOTDONE. Their default is
// false: a format has to claim thread safety or prohibit loading explicitly.
TEST(DocumentDefaults, QuestionsAnswerFalse) {
  TestDocument document(false, true);
  // The calls go through the base type, so what answers is the entry in the virtual table, as it
  // would be for a caller that knows no derived class.
  TORVDocument& base = document;
  EXPECT_FALSE(base.IsThreadSafe());
  EXPECT_FALSE(base.IsImportPartsMPSafe());
  EXPECT_FALSE(base.GetProhibitLoad());
  EXPECT_FALSE(base.IsDocumentOfFeature());
  EXPECT_FALSE(base.IsUnitChanged());
}

// The base must report the roles independently of each other, without deriving one from the
// opposite of the other. The case with neither role shows this.
TEST(DocumentRoles, AreWhatTheDerivedConstructorSet) {
  struct Case {
    bool reading, writing;
  };
  for (Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    TestDocument document(c.reading, c.writing);
    EXPECT_EQ(document.IsReading(), c.reading);
    EXPECT_EQ(document.IsWriting(), c.writing);
  }
}

// The count starts at zero, not one, so a new document belongs to nobody until the first
// RaiseReference. Two raises and two lowers take it through 1, 2, 1, 0.
TEST(DocumentCount, LastLowerReferenceDestroysTheDocument) {
  bool destroyed = false;
  // Must come from new, because the document deletes itself when its count reaches zero. The other
  // tests keep theirs on the stack and therefore never raise or lower the count.
  TORVDocument* document = new TestDocument(true, false, &destroyed);
  EXPECT_STREQ(document->GetName(), "TestDocument");
  document->RaiseReference();
  document->RaiseReference();
  // The return value is the count after lowering: 2 becomes 1, and the document must still exist.
  EXPECT_EQ(document->LowerReference(), 1u);
  EXPECT_FALSE(destroyed);
  // From here on the pointer dangles. Only the returned number and the flag outside the document
  // may still be looked at.
  EXPECT_EQ(document->LowerReference(), 0u);
  EXPECT_TRUE(destroyed);
}

// Also pins down the second argument of SetUnit: it is what IsUnitChanged answers afterwards,
// whether or not the unit itself differs from the one before.
TEST(DocumentUnit, SetUnitIsWhatGetUnitAnswers) {
  TestDocument document(true, false);
  TORVDocument& base = document;
  TORVUnit unit = TORV_UNIT_INCH;
  // Having no unit yet is not an error: the call succeeds and overwrites the caller's inch with
  // TORV_UNIT_NONE.
  EXPECT_EQ(base.GetUnit(unit).GetCode(), TORV_S_OK);
  EXPECT_EQ(unit, TORV_UNIT_NONE);

  // The unit goes from none to millimetre, yet IsUnitChanged stays false, because false was passed
  // here.
  EXPECT_EQ(base.SetUnit(TORV_UNIT_MILLIMETER, false).GetCode(), TORV_S_OK);
  EXPECT_EQ(base.GetUnit(unit).GetCode(), TORV_S_OK);
  EXPECT_EQ(unit, TORV_UNIT_MILLIMETER);
  EXPECT_FALSE(base.IsUnitChanged());

  // The same kind of change with true passed makes IsUnitChanged answer true.
  EXPECT_EQ(base.SetUnit(TORV_UNIT_METER, true).GetCode(), TORV_S_OK);
  EXPECT_EQ(base.GetUnit(unit).GetCode(), TORV_S_OK);
  EXPECT_EQ(unit, TORV_UNIT_METER);
  EXPECT_TRUE(base.IsUnitChanged());
}

// Follows the file's reference count: 1 with the local handle, 2 once the document has its own,
// and 1 again after the inner block ends.
TEST(DocumentFile, SetFileHandleSharesTheOpenFile) {
  TestDocument document(true, false);
  // Before any file is set the handle is invalid, so callers have to test it before using ->.
  EXPECT_FALSE(document.File().IsValid());
  TORVFile* file = new TORVFile(TORVFilePath(TORVString(u"/data/plant.xml")));
  {
    // The handle takes over the raw pointer. After this block only the document's handle keeps the
    // file alive, so file may be used only as long as document exists.
    TORVFileHandle handle(file);
    EXPECT_EQ(static_cast<TORVDocument&>(document).SetFileHandle(handle).GetCode(), TORV_S_OK);
  }
  // The caller's handle is gone; the document's keeps the file alive.
  ASSERT_TRUE(document.File().IsValid());
  TORVString name;
  document.File()->GetFileName(name);
  EXPECT_TRUE(name.equals(TORVString(u"/data/plant.xml")));
  // Exactly one reference is left. A 2 would mean that a handle leaked and the file would outlive
  // the document.
  EXPECT_EQ(file->GetReferenceCount(), 1u);
}

// On failure the path stays as the caller had it, so a caller must look at the result code and not
// at the path to learn whether there is a file.
TEST(DocumentFile, GetFilePathGivesTheOpenFilesPathOnceThereIsOne) {
  TestDocument document(false, true);
  TORVFilePath path(TORVString(u"untouched.xml"));
  EXPECT_EQ(document.GetFilePath(path).GetCode(), TORV_E_NOTDONE);
  EXPECT_TRUE(path.GetString().equals(TORVString(u"untouched.xml")));

  // The handle passed in is a temporary that is gone at the end of this statement, so the path
  // read below can come only from the handle the document kept.
  document.SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(u"/out/plant.xml")))));
  EXPECT_EQ(document.GetFilePath(path).GetCode(), TORV_S_OK);
  EXPECT_TRUE(path.GetString().equals(TORVString(u"/out/plant.xml")));
}

// Before the first SetUserOption there is no option set at all, and asking for the set or for one
// option writes null and answers TORV_E_NOTDONE.
TEST(DocumentUserOptions, AbsentUntilTheHostSetsThem) {
  TestDocument document(true, false);
  // A non-null junk address, never dereferenced. It makes the null written by the failed call
  // visible.
  TORVOptions* options = reinterpret_cast<TORVOptions*>(&document);
  EXPECT_EQ(document.GetUserOptions(options).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(options, nullptr);
  TORVOption* option = reinterpret_cast<TORVOption*>(&document);
  EXPECT_EQ(document.GetUserOption(TORVString(u"ImportParts"), option).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(option, nullptr);

  // The first option set also brings the option set into being, which GetUserOptions then finds
  // below.
  EXPECT_EQ(document.SetUserOption(TORVString(u"ImportParts"), TORVValue(false)).GetCode(), TORV_S_OK);
  ASSERT_EQ(document.GetUserOption(TORVString(u"ImportParts"), option).GetCode(), TORV_S_OK);
  ASSERT_NE(option, nullptr);
  // Starts as the opposite of the stored false, so a GetValue that wrote nothing would be caught.
  bool value = true;
  EXPECT_EQ(option->GetValue(value).GetCode(), TORV_S_OK);
  EXPECT_FALSE(value);

  // Another name stays absent; names are matched exactly.
  EXPECT_EQ(document.GetUserOption(TORVString(u"importparts"), option).GetCode(), TORV_E_NOTDONE);
  // The pointer held a valid option before this lookup. A failed lookup clears it, so a stale
  // result cannot be taken for a match.
  EXPECT_EQ(option, nullptr);

  ASSERT_EQ(document.GetUserOptions(options).GetCode(), TORV_S_OK);
  ASSERT_NE(options, nullptr);
  // The failed lookup under the other spelling must not have added an entry.
  EXPECT_EQ(options->GetCount(), 1);
  EXPECT_EQ(options->GetOption(TORVString(u"ImportParts"), option).GetCode(), TORV_S_OK);

  // An option without a name could not be looked up, so it is refused as a bad argument.
  EXPECT_EQ(document.SetUserOption(TORVString(), TORVValue(true)).GetCode(), TORV_E_INVALIDARG);
}

// The internal options follow the same rules as the user options, but are reached through virtual
// operations of the base.
TEST(DocumentInternalOptions, SetInternalOptionIsWhatGetOptionFinds) {
  TestDocument document(true, false);
  TORVDocument& base = document;
  TORVOption* option = reinterpret_cast<TORVOption*>(&document);
  EXPECT_EQ(base.GetOption(TORVString(u"AddTopNodeForFreeParts"), option).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(option, nullptr);

  EXPECT_EQ(base.SetInternalOption(TORVString(u"AddTopNodeForFreeParts"), TORVValue(true)).GetCode(), TORV_S_OK);
  ASSERT_EQ(base.GetOption(TORVString(u"AddTopNodeForFreeParts"), option).GetCode(), TORV_S_OK);
  bool value = false;
  EXPECT_EQ(option->GetValue(value).GetCode(), TORV_S_OK);
  EXPECT_TRUE(value);

  // Setting again changes the value, not the count.
  EXPECT_EQ(base.SetInternalOption(TORVString(u"AddTopNodeForFreeParts"), TORVValue(false)).GetCode(), TORV_S_OK);
  // Fetched after the second setting of the same name, so a count of 1 proves that the entry was
  // reused.
  TORVOptions* options = nullptr;
  ASSERT_EQ(base.GetOptions(options).GetCode(), TORV_S_OK);
  EXPECT_EQ(options->GetCount(), 1);
  // Reads through the pointer obtained before the second setting. That it now gives false shows
  // the option was updated in place, not replaced by a new object.
  EXPECT_EQ(option->GetValue(value).GetCode(), TORV_S_OK);
  EXPECT_FALSE(value);

  // Internal and user options are separate sets.
  EXPECT_EQ(document.GetUserOption(TORVString(u"AddTopNodeForFreeParts"), option).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(base.SetInternalOption(TORVString(), TORVValue(true)).GetCode(), TORV_E_INVALIDARG);
}

// The header record is made on request: until InitializeFileHeader has run, GetFileHeader writes
// null and answers TORV_E_NOTDONE.
TEST(DocumentHeader, ExistsOnceInitialized) {
  TestDocument document(true, false);
  TORVDocumentInformation* record = reinterpret_cast<TORVDocumentInformation*>(&document);
  EXPECT_EQ(document.GetFileHeader(record).GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(record, nullptr);

  EXPECT_EQ(document.InitializeFileHeader().GetCode(), TORV_S_OK);
  ASSERT_EQ(document.GetFileHeader(record).GetCode(), TORV_S_OK);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetCount(), 0);
  // Leaves a mark in the record, so that the second initialisation can be shown to keep its
  // contents.
  record->SetValue(TORVDocumentInformation::DOCUMENT_TYPE, TORVString(u"Assembly"));

  // A second initialisation keeps the record and what it holds.
  EXPECT_EQ(document.InitializeFileHeader().GetCode(), TORV_S_OK);
  TORVDocumentInformation* again = nullptr;
  ASSERT_EQ(document.GetFileHeader(again).GetCode(), TORV_S_OK);
  // The same address as before: pointers to the record handed out earlier stay good after a
  // repeated InitializeFileHeader.
  EXPECT_EQ(again, record);
  TORVString type;
  EXPECT_EQ(again->GetValue(TORVDocumentInformation::DOCUMENT_TYPE, type).GetCode(), TORV_S_OK);
  EXPECT_TRUE(type.equals(TORVString(u"Assembly")));
}

// An operation a format replaces is the one the framework reaches through the base.
class TypedDocument : public TestDocument {
 public:
  // Takes the reading role and does not ask to be told of its destruction.
  TypedDocument() : TestDocument(true, false) {}
  // Writes the out-parameter and answers TORV_S_OK, the reverse of the default on both counts, so
  // the test can tell which version ran.
  TORVResult GetType(TORVString& type) const override {
    type = TORVString(u"EBOM");
    return TORV_S_OK;
  }
  bool IsThreadSafe() const override { return true; }
};

// The counterpart of the defaults test: replaced operations take effect through a base reference,
// while one left alone still gives the base answer.
TEST(DocumentTable, ReplacedOperationsAreReachedThroughTheBase) {
  TypedDocument typed;
  TORVDocument& base = typed;
  TORVString type;
  EXPECT_EQ(base.GetType(type).GetCode(), TORV_S_OK);
  EXPECT_TRUE(type.equals(TORVString(u"EBOM")));
  EXPECT_TRUE(base.IsThreadSafe());
  // DoLoad is not replaced in TypedDocument, so overriding its neighbours must leave its default
  // in place.
  EXPECT_EQ(base.DoLoad().GetCode(), TORV_E_NOTDONE);
}

}  // namespace
