/*
 * Writes a benchmark assembly tree as XML text to a borrowed stdio stream, tag by tag. Attribute()
 * adds the optional or escaped attributes, so it has to run between printing a tag's name and
 * printing its closing bracket. Elements that hold others are split into an opening and a closing
 * method, which the caller must pair and nest itself, because no stack of open elements is kept
 * here. The fprintf results are ignored on the way, and Finish() picks up a failure from the
 * stream's own error state.
 */
#include "BenchFprintfSink.h"

#include "BenchFixedFormat.h"
#include "BenchHeaderText.h"
#include "BenchText.h"

// An empty value writes nothing, so callers pass optional fields without testing them. The value
// is copied to m_value because %s needs a terminated string, which a string_view does not promise;
// reusing the member keeps its capacity between calls.
void BenchFprintfSink::Attribute(const char* name, std::string_view value) {
  if (value.empty()) return;
  m_value.clear();
  if (BenchNeedsEscape(value))
    BenchAppendEscaped(value, m_value);
  else
    m_value.assign(value);
  std::fprintf(m_out, " %s=\"%s\"", name, m_value.c_str());
}

void BenchFprintfSink::Header() { std::fprintf(m_out, "%s", kBenchHeaderText); }

void BenchFprintfSink::OpenAssembly(const BenchAssembly& assembly) {
  std::fprintf(m_out, "<Document");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.path);
  Attribute("FilePath", assembly.path);
  Attribute("SourceUuid", BenchFileName(assembly.path));
  Attribute("Type", "Assembly");
  std::fprintf(m_out, ">\n<Exposition");
  Attribute("Version", "0.2");
  std::fprintf(m_out, ">\n<Structure>\n<Root");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.identifier);
  Attribute("Unit", assembly.unit);
  std::fprintf(m_out, ">\n");
}

void BenchFprintfSink::OpenChild(const BenchChild& child) {
  std::fprintf(m_out, "\n<Child");
  Attribute("Name", child.name);
  Attribute("Identifier", child.identifier);
  Attribute("PID", child.pid);
  if (!child.visible) Attribute("Visibility", "false");
  if (child.suppressed) Attribute("Suppressed", "true");
  // The mask drops the top byte: argb 0x40FF8000 gives "#FF8000".
  if (child.hasColor) std::fprintf(m_out, " Color=\"#%06X\"", static_cast<unsigned>(child.argb & 0xFFFFFF));
  // The top byte is opacity and the attribute is its complement: 0x40 is 64, and 255 - 64 = 191 is
  // written as "#BF".
  if (child.hasTransparency)
    std::fprintf(m_out, " Transparency=\"#%02X\"", static_cast<unsigned>(255 - (child.argb >> 24)));
  if (child.hasConfiguration) Attribute("ConfigName", child.configurationName);
  if (child.layer != -1) std::fprintf(m_out, " Layer=\"%d\"", child.layer);
  Attribute("PName", child.pname);
  Attribute("GUID", child.guid);
  std::fprintf(m_out, ">\n<Position>\n");
  for (int k = 0; k < 9; ++k)
    std::fprintf(m_out, "<V%d>%28.15lf</V%d>\n", k + 1, ApplyZeroRule(child.transform[k]), k + 1);
  std::fprintf(m_out, "<T1>%28.15lf</T1>\n", ApplyZeroRule(child.transform[9]));
  std::fprintf(m_out, "<T2>%28.15lf</T2>\n", ApplyZeroRule(child.transform[10]));
  std::fprintf(m_out, "<T3>%28.15lf</T3></Position>", ApplyZeroRule(child.transform[11]));
  std::fprintf(m_out, "\n<RefLink");
  Attribute("Id", child.refLink);
  std::fprintf(m_out, "/>");
  // A null pointer leaves out the whole block, while an empty params list still writes the named
  // UserDefinedAttribute.
  if (child.properties != nullptr) {
    std::fprintf(m_out, "\n<UserDefinedAttributes>\n<UserDefinedAttribute");
    Attribute("Name", child.properties->name);
    std::fprintf(m_out, ">\n");
    for (const BenchParam& param : child.properties->params) {
      std::fprintf(m_out, "<Param");
      Attribute("Name", param.name);
      Attribute("Value", param.value);
      std::fprintf(m_out, " ValueType=\"%d\"/>\n", param.valueType);
    }
    std::fprintf(m_out, "</UserDefinedAttribute>\n</UserDefinedAttributes>");
  }
}

// The leading newline ends the line that OpenChild() left open after RefLink or the attribute
// block.
void BenchFprintfSink::CloseChild() { std::fprintf(m_out, "\n</Child>\n"); }

// Closes the four elements OpenAssembly() left open, innermost first, so every child has to be
// closed before this.
void BenchFprintfSink::CloseAssembly() {
  std::fprintf(m_out, "</Root>\n\n</Structure>\n</Exposition>\n</Document>\n");
}

void BenchFprintfSink::Definition(const BenchDefinition& definition) {
  std::fprintf(m_out, "\n<Document");
  Attribute("Name", definition.name);
  Attribute("Type", BenchFileType(definition.path));
  Attribute("Identifier", definition.identifier);
  Attribute("FilePath", definition.path);
  Attribute("SourceUuid", BenchFileName(definition.path));
  Attribute("DocumentType", definition.documentType == 0 ? "Assembly" : "Part");
  std::fprintf(m_out, "/>");
}

void BenchFprintfSink::Reference(const BenchReference& reference) {
  std::fprintf(m_out, "\n<Reference");
  Attribute("Name", reference.name);
  Attribute("Identifier", reference.identifier);
  Attribute("PID", reference.pid);
  std::fprintf(m_out, ">\n");
  // Without a repName there is no Rep or Shape, and the Reference element is written with only a
  // newline inside.
  if (!reference.repName.empty()) {
    std::fprintf(m_out, "<Rep");
    Attribute("Name", reference.repName);
    Attribute("Identifier", reference.repIdentifier);
    std::fprintf(m_out, ">\n<Shape");
    Attribute("Id", reference.shapeId);
    Attribute("Type", BenchFileType(reference.shapeId));
    std::fprintf(m_out, "/>\n</Rep>\n");
  }
  std::fprintf(m_out, "</Reference>");
}

void BenchFprintfSink::End() { std::fprintf(m_out, "\n</E-BOM>\n"); }

// Flushing brings out errors still hidden by buffering, and ferror() stays set after any earlier
// failed write. The stream is left open for its owner to close.
bool BenchFprintfSink::Finish() { return std::fflush(m_out) == 0 && !std::ferror(m_out); }
