/*
 * Turns the steps of the benchmark structure into calls on a borrowed XML writer. Views into the
 * structure's pools become strings through a cache, while the names and identifiers of single
 * children are converted anew each time. Steps go to the writer in the order they arrive and
 * nothing is held back, so whoever drives the sink must balance opens and closes. Finish comes
 * last, as it closes the file and asks the writer for errors.
 */
#include "BenchWriteUtilSink.h"

#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVUnitValue.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {
constexpr int kAssemblyDocument = 0;
constexpr int kNoPathPreference = 0;
}  // namespace

BenchWriteUtilSink::BenchWriteUtilSink(TORVXMLWriteUtil& writer) : m_writer(writer) {}

BenchWriteUtilSink::~BenchWriteUtilSink() = default;

TORVString BenchWriteUtilSink::Text(std::string_view text) {
  return TORVString(text.data(), text.size(), nullptr);  // UTF-8
}

// The cache is keyed by address and length, not by characters, so a lookup does not read the text;
// a buffer refilled with other characters of the same length would get the old string back.
// References stay valid while more texts are added, since unordered_map does not move its
// elements. Definition and Reference need that: they hold two while asking for more.
const TORVString& BenchWriteUtilSink::Pooled(std::string_view text) {
  if (text.empty()) return m_empty;
  auto found = m_pooled.find(text);
  if (found == m_pooled.end()) found = m_pooled.emplace(text, Text(text)).first;
  return found->second;
}

void BenchWriteUtilSink::Header() { m_writer.WriteHeader(); }

void BenchWriteUtilSink::OpenAssembly(const BenchAssembly& assembly) {
  TORVUnit unit = TORV_UNIT_NONE;
  TORVUnitValue::GetUnitFromString(unit, Text(assembly.unit));
  m_writer.OpenAssembly(Text(assembly.name), Text(assembly.path), Text(assembly.identifier), unit, m_empty, false,
                        true, false, 0, false, -1, m_empty, m_empty);
}

void BenchWriteUtilSink::OpenChild(const BenchChild& child) {
  TORVString name = Text(child.name);
  TORVString identifier = Text(child.identifier);
  m_writer.OpenChild(name, identifier, child.visible, child.suppressed, child.hasColor, child.argb,
                     child.hasTransparency, child.hasConfiguration, Pooled(child.configurationName), child.layer,
                     Pooled(child.pname), Text(child.pid), Text(child.guid));
  double transform[12];
  for (int k = 0; k < 12; ++k) transform[k] = child.transform[k];
  m_writer.WriteInstanceInfo(Pooled(child.refLink), transform);
  // Without properties the child is left open after its instance data; CloseChild ends it in both
  // cases, after the children nested in it.
  if (child.properties == nullptr) return;
  m_writer.WriteEOL();
  m_writer.OpenElementStart("UserDefinedAttributes");
  m_writer.OpenElementEnd();
  m_writer.WriteEOL();
  m_writer.OpenElementStart("UserDefinedAttribute");
  m_writer.WriteAttribute(TORVString(u"Name"), Pooled(child.properties->name));
  m_writer.OpenElementEnd();
  m_writer.WriteEOL();
  for (const BenchParam& param : child.properties->params)
    m_writer.WriteUDAParam(Pooled(param.name), Pooled(param.value), param.valueType);
  m_writer.CloseElement("UserDefinedAttribute");
  m_writer.WriteEOL();
  m_writer.CloseElement("UserDefinedAttributes");
}

void BenchWriteUtilSink::CloseChild() { m_writer.CloseChild(); }

void BenchWriteUtilSink::CloseAssembly() {
  m_writer.CloseAssembly();
  m_writer.CloseRootDocument();
}

void BenchWriteUtilSink::Definition(const BenchDefinition& definition) {
  const TORVString& name = Pooled(definition.name);
  const TORVString& identifier = Pooled(definition.identifier);
  if (definition.documentType == kAssemblyDocument) {
    m_writer.WriteSubassemblyDefinition(name, identifier, TORVFilePath(Pooled(definition.path)), false,
                                        kNoPathPreference, definition.documentType);
  } else {
    TORVResult converted(TORV_S_OK);
    m_writer.WritePartDefinitionOnly(name, identifier, Pooled(definition.path), definition.documentType, converted);
  }
  m_writer.CloseElement(nullptr);
}

void BenchWriteUtilSink::Reference(const BenchReference& reference) {
  const TORVString& name = Pooled(reference.name);
  const TORVString& identifier = Pooled(reference.identifier);
  // An empty repName marks a reference to a subassembly, which takes no shape id.
  if (reference.repName.empty()) {
    m_writer.WriteSubassemblyReference(name, identifier, TORVFilePath(), Pooled(reference.pid));
  } else {
    m_writer.WritePartReference(name, identifier, Pooled(reference.shapeId), Pooled(reference.repName),
                                Pooled(reference.pid));
  }
}

void BenchWriteUtilSink::End() {
  m_writer.WriteEOL();
  m_writer.WriteEnd();
}

bool BenchWriteUtilSink::Finish() {
  // Closing comes first so that a failure in the close itself is part of the answer.
  m_writer.CloseFile();
  return !m_writer.HasWriteError();
}
