/*
 * Writes the benchmark assembly tree through libxml2's text writer, which keeps the stack of open
 * elements and does the escaping. Small helpers wrap the library calls, and each result goes
 * through Check(), which lets m_ok fall to false and never raises it again. Line ends are written
 * as raw text, since the writer is not told to indent. Opening methods leave elements open for the
 * matching closing methods, so calls must nest properly; Finish() then flushes, frees the writer
 * and gives the overall result.
 */
#include "BenchXmlWriterSink.h"

#include <libxml/xmlwriter.h>

#include <string>

#include "BenchFixedFormat.h"
#include "BenchHeaderText.h"
#include "BenchText.h"

namespace {
// libxml2 takes text as unsigned char; this changes only the pointer type, not the bytes.
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// Indexed like the transform array: 0 to 8 are V1 to V9, and 9 to 11 are T1 to T3.
const char* const kPositionNames[12] = {"V1", "V2", "V3", "V4", "V5", "V6",
                                         "V7", "V8", "V9", "T1", "T2", "T3"};
}  // namespace

// A null writer sets m_ok to false from the start; the writing methods then do nothing, and
// Finish() reports the failure.
BenchXmlWriterSink::BenchXmlWriterSink(const char* path)
    : m_writer(xmlNewTextWriterFilename(path, 0)), m_ok(m_writer != nullptr) {}

BenchXmlWriterSink::~BenchXmlWriterSink() {
  if (m_writer != nullptr) xmlFreeTextWriter(m_writer);
}

void BenchXmlWriterSink::Check(int written) {
  if (written < 0) m_ok = false;
}

void BenchXmlWriterSink::Start(const char* name) {
  if (m_writer != nullptr) Check(xmlTextWriterStartElement(m_writer, X(name)));
}

// Takes no name because the library closes the innermost open element. One call too many or too
// few therefore shifts every later closing tag.
void BenchXmlWriterSink::EndElement() {
  if (m_writer != nullptr) Check(xmlTextWriterEndElement(m_writer));
}

// Must come before any content of the element, while its start tag is still open. The copy
// supplies the terminating zero the library needs; empty values are left out.
void BenchXmlWriterSink::Attribute(const char* name, std::string_view value) {
  if (m_writer == nullptr || value.empty()) return;
  std::string text(value);
  Check(xmlTextWriterWriteAttribute(m_writer, X(name), X(text.c_str())));
}

// Text goes out unescaped. If a start tag is still open, the library first ends it with ">", so a
// Raw("\n") after the attributes gives ">" and a line end.
void BenchXmlWriterSink::Raw(const char* text) {
  if (m_writer != nullptr) Check(xmlTextWriterWriteRaw(m_writer, X(text)));
}

void BenchXmlWriterSink::Header() {
  if (m_writer == nullptr) return;
  Check(xmlTextWriterStartDocument(m_writer, "1.0", "UTF-8", nullptr));
  Check(xmlTextWriterWriteComment(m_writer, X(" Data generated with Calyx 2025 1.0.1 E-Bom XML Generator ")));
  Raw("\n");
  Start("E-BOM");
  Attribute("xmlns", kBenchNamespace);
  Attribute("Version", "0.2");
  Attribute("xmlns:xsi", kBenchSchemaInstance);
  Attribute("xsi:schemaLocation", kBenchSchemaLocation);
  Raw("\n");
}

// Leaves Document, Exposition, Structure and Root open for CloseAssembly().
void BenchXmlWriterSink::OpenAssembly(const BenchAssembly& assembly) {
  Start("Document");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.path);
  Attribute("FilePath", assembly.path);
  Attribute("SourceUuid", BenchFileName(assembly.path));
  Attribute("Type", "Assembly");
  Raw("\n");
  Start("Exposition");
  Attribute("Version", "0.2");
  Raw("\n");
  Start("Structure");
  Raw("\n");
  Start("Root");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.identifier);
  Attribute("Unit", assembly.unit);
  Raw("\n");
}

void BenchXmlWriterSink::OpenChild(const BenchChild& child) {
  // Needed here because the formatted writes below pass m_writer directly instead of going through
  // a helper that tests it.
  if (m_writer == nullptr) return;
  Raw("\n");
  Start("Child");
  Attribute("Name", child.name);
  Attribute("Identifier", child.identifier);
  Attribute("PID", child.pid);
  if (!child.visible) Attribute("Visibility", "false");
  if (child.suppressed) Attribute("Suppressed", "true");
  if (child.hasColor)
    Check(xmlTextWriterWriteFormatAttribute(m_writer, X("Color"), "#%06X",
                                            static_cast<unsigned>(child.argb & 0xFFFFFF)));
  if (child.hasTransparency)
    Check(xmlTextWriterWriteFormatAttribute(m_writer, X("Transparency"), "#%02X",
                                            static_cast<unsigned>(255 - (child.argb >> 24))));
  if (child.hasConfiguration) Attribute("ConfigName", child.configurationName);
  if (child.layer != -1) Check(xmlTextWriterWriteFormatAttribute(m_writer, X("Layer"), "%d", child.layer));
  Attribute("PName", child.pname);
  Attribute("GUID", child.guid);
  Raw("\n");
  Start("Position");
  Raw("\n");
  for (int k = 0; k < 12; ++k) {
    Check(xmlTextWriterWriteFormatElement(m_writer, X(kPositionNames[k]), "%28.15lf",
                                          ApplyZeroRule(child.transform[k])));
    // No line end after T3, so the closing Position tag follows on the same line.
    if (k < 11) Raw("\n");
  }
  EndElement();
  Raw("\n");
  Start("RefLink");
  Attribute("Id", child.refLink);
  // RefLink got no content, so the library ends it in the short form "/>".
  EndElement();
  if (child.properties != nullptr) {
    Raw("\n");
    Start("UserDefinedAttributes");
    Raw("\n");
    Start("UserDefinedAttribute");
    Attribute("Name", child.properties->name);
    Raw("\n");
    for (const BenchParam& param : child.properties->params) {
      Start("Param");
      Attribute("Name", param.name);
      Attribute("Value", param.value);
      Check(xmlTextWriterWriteFormatAttribute(m_writer, X("ValueType"), "%d", param.valueType));
      EndElement();
      Raw("\n");
    }
    EndElement();
    Raw("\n");
    EndElement();
  }
}

void BenchXmlWriterSink::CloseChild() {
  Raw("\n");
  EndElement();
  Raw("\n");
}

// The four calls close Root, Structure, Exposition and Document, in that order.
void BenchXmlWriterSink::CloseAssembly() {
  EndElement();
  Raw("\n\n");
  EndElement();
  Raw("\n");
  EndElement();
  Raw("\n");
  EndElement();
  Raw("\n");
}

void BenchXmlWriterSink::Definition(const BenchDefinition& definition) {
  Raw("\n");
  Start("Document");
  Attribute("Name", definition.name);
  Attribute("Type", BenchFileType(definition.path));
  Attribute("Identifier", definition.identifier);
  Attribute("FilePath", definition.path);
  Attribute("SourceUuid", BenchFileName(definition.path));
  Attribute("DocumentType", definition.documentType == 0 ? "Assembly" : "Part");
  EndElement();
}

void BenchXmlWriterSink::Reference(const BenchReference& reference) {
  Raw("\n");
  Start("Reference");
  Attribute("Name", reference.name);
  Attribute("Identifier", reference.identifier);
  Attribute("PID", reference.pid);
  Raw("\n");
  if (!reference.repName.empty()) {
    Start("Rep");
    Attribute("Name", reference.repName);
    Attribute("Identifier", reference.repIdentifier);
    Raw("\n");
    Start("Shape");
    Attribute("Id", reference.shapeId);
    Attribute("Type", BenchFileType(reference.shapeId));
    EndElement();
    Raw("\n");
    EndElement();
    Raw("\n");
  }
  EndElement();
}

// EndElement() closes the E-BOM element that Header() opened; ending the document then completes
// the output.
void BenchXmlWriterSink::End() {
  Raw("\n");
  EndElement();
  if (m_writer != nullptr) Check(xmlTextWriterEndDocument(m_writer));
}

// The flush is checked before m_ok is returned, so late write errors count. Clearing the pointer
// keeps the destructor from freeing the writer again, and a second call returns false.
bool BenchXmlWriterSink::Finish() {
  if (m_writer == nullptr) return false;
  Check(xmlTextWriterFlush(m_writer));
  xmlFreeTextWriter(m_writer);
  m_writer = nullptr;
  return m_ok;
}
