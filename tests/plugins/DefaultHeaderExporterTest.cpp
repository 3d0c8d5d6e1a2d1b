/*
 * Checks how header entries pass from a source record into the record of a writing document. Load
 * fetches the exporter by library and factory name, Export receives the source, and Value reads
 * the result back through the document itself. The document has no record at first: either
 * InitializeFileHeader or a successful Export brings it into being, and the tests rely on that
 * difference.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/TORVDocumentInformation.h"
#include "platform/calyx/TORVDocument.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVRepresentation.h"

namespace {

// A bare document with nothing but the writing flag set, so the exporter is tested without any
// E-BOM document.
class WritingDocument : public TORVDocument {
 public:
  WritingDocument() : TORVDocument("WritingDocument") { m_isWriting = true; }
};

// A refused load leaves the pointer null, so the caller gets an empty owner and finds the reason
// in result.
std::unique_ptr<TORVExportRepresentation> Load(TORVDocument& document, const char16_t* type, TORVResult& result) {
  TORVExportRepresentation* rep = nullptr;
  result = TORVRepresentation::LoadRepresentation("TORVDefaultHeaderExporter", "TORVCreateDefaultHeaderExporter",
                                                  &document, rep, TORVRepType(TORVString(type)), true);
  return std::unique_ptr<TORVExportRepresentation>(rep);
}

// The text "(none)" survives when there is no record or the key has no value, which keeps both
// apart from an empty value.
TORVString Value(TORVDocument& document, const char* key) {
  TORVDocumentInformation* record = nullptr;
  TORVString value(u"(none)");
  if (document.GetFileHeader(record).IsSuccess() && record != nullptr) record->GetValue(key, value);
  return value;
}

TEST(DefaultHeaderExporter, CopiesTheThreeEntriesIntoTheWritingDocumentsRecord) {
  WritingDocument document;
  TORVResult result;
  auto rep = Load(document, u"Header", result);
  ASSERT_EQ(result.GetCode(), TORV_S_OK);
  ASSERT_NE(rep, nullptr);

  TORVDocumentInformation source;
  source.SetValue(TORVDocumentInformation::FILE_NAME, TORVString(u"machine.xml"));
  source.SetValue(TORVDocumentInformation::DOCUMENT_TYPE, TORVString(u"Assembly"));
  source.SetValue(TORVDocumentInformation::UNITS, TORVString(u"MILLIMETER"));
  EXPECT_EQ(rep->Export(&source).GetCode(), TORV_S_OK);

  EXPECT_EQ(Value(document, TORVDocumentInformation::FILE_NAME).toUTF8(), "machine.xml");
  EXPECT_EQ(Value(document, TORVDocumentInformation::DOCUMENT_TYPE).toUTF8(), "Assembly");
  EXPECT_EQ(Value(document, TORVDocumentInformation::UNITS).toUTF8(), "MILLIMETER");
}

TEST(DefaultHeaderExporter, AKeyWithoutValueKeepsTheDocumentsValue) {
  WritingDocument document;
  // The record must exist before Export so that it can hold INCH, a value the source lacks. Export
  // has to merge into this record, not replace it.
  document.InitializeFileHeader();
  TORVDocumentInformation* record = nullptr;
  ASSERT_EQ(document.GetFileHeader(record).GetCode(), TORV_S_OK);
  record->SetValue(TORVDocumentInformation::UNITS, TORVString(u"INCH"));
  TORVResult result;
  auto rep = Load(document, u"Header", result);
  ASSERT_NE(rep, nullptr);

  TORVDocumentInformation source;
  source.SetValue(TORVDocumentInformation::FILE_NAME, TORVString(u"out.xml"));
  EXPECT_EQ(rep->Export(&source).GetCode(), TORV_S_OK);
  EXPECT_EQ(Value(document, TORVDocumentInformation::FILE_NAME).toUTF8(), "out.xml");
  EXPECT_EQ(Value(document, TORVDocumentInformation::UNITS).toUTF8(), "INCH");
  // Set on neither side, so it must stay unset and not turn into an empty entry.
  EXPECT_EQ(Value(document, TORVDocumentInformation::DOCUMENT_TYPE).toUTF8(), "(none)");
}

TEST(DefaultHeaderExporter, RefusesNoSourceAndOtherTypes) {
  WritingDocument document;
  TORVResult result;
  auto rep = Load(document, u"Header", result);
  ASSERT_NE(rep, nullptr);
  EXPECT_EQ(rep->Export(nullptr).GetCode(), TORV_E_INVALIDARG);
  TORVDocumentInformation* record = nullptr;
  // The refused Export must not have created a record on its way out.
  EXPECT_EQ(document.GetFileHeader(record).GetCode(), TORV_E_NOTDONE);

  auto other = Load(document, u"Assembly", result);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(result.GetCode(), TORV_E_UNSUPPORTED);
}

}  // namespace
