/*
 * Turns structure calls into XML text that is gathered in one buffer and handed to the borrowed
 * stream in large blocks. The element methods send tags through Put, attributes through Attribute
 * and the twelve transform values through Number; these append at m_used and call Flush when the
 * space left is too small. A failed write does not stop the output: it clears m_ok, and Finish
 * returns that result at the end. Finish has to be the last call, because the destructor does not
 * flush. Nothing here tracks open elements, so the caller must pair each Open call with its Close
 * call.
 */
#include "BenchTextSink.h"

#include <cstring>

#include "BenchFixedFormat.h"
#include "BenchHeaderText.h"
#include "BenchText.h"

namespace {
// 1 << 22 is 4,194,304 bytes (4 MiB), allocated once in the constructor and never resized.
constexpr std::size_t kBufferSize = std::size_t{1} << 22;
// Indexed like BenchChild::transform: 0 to 8 are V1 to V9, 9 to 11 are T1 to T3. The last entry
// also closes Position and has no line feed, because OpenChild starts RefLink with one.
const char* const kPositionTags[12][2] = {
    {"<V1>", "</V1>\n"}, {"<V2>", "</V2>\n"}, {"<V3>", "</V3>\n"}, {"<V4>", "</V4>\n"},
    {"<V5>", "</V5>\n"}, {"<V6>", "</V6>\n"}, {"<V7>", "</V7>\n"}, {"<V8>", "</V8>\n"},
    {"<V9>", "</V9>\n"}, {"<T1>", "</T1>\n"}, {"<T2>", "</T2>\n"}, {"<T3>", "</T3></Position>"}};

const char* DocumentTypeText(int documentType) { return documentType == 0 ? "Assembly" : "Part"; }

// Fills from the right, four bits at a time, so leading zeros are kept and bits above the asked
// digits are dropped: 0xA0C8 in 6 digits gives "00A0C8". No zero byte is added, so callers pass
// the length on.
void HexDigits(char* out, std::uint32_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[i] = kHex[value & 0xF];
}
}  // namespace

BenchTextSink::BenchTextSink(std::FILE* out) : m_out(out), m_buffer(kBufferSize) {}

BenchTextSink::~BenchTextSink() = default;

void BenchTextSink::Flush() {
  if (m_used > 0 && std::fwrite(m_buffer.data(), 1, m_used, m_out) != m_used) m_ok = false;
  // Reset after a failed write too, since Put and Number count on an empty buffer after Flush.
  m_used = 0;
}

void BenchTextSink::Put(std::string_view text) {
  if (m_buffer.size() - m_used < text.size()) {
    Flush();
    // Text larger than the whole buffer goes straight to the stream. Flush has run before it, so
    // the order of the bytes is kept.
    if (text.size() > m_buffer.size()) {
      if (std::fwrite(text.data(), 1, text.size(), m_out) != text.size()) m_ok = false;
      return;
    }
  }
  std::memcpy(m_buffer.data() + m_used, text.data(), text.size());
  m_used += text.size();
}

void BenchTextSink::Attribute(std::string_view name, std::string_view value) {
  // An empty value drops the whole attribute, name included; callers rely on this for optional
  // fields.
  if (value.empty()) return;
  Put(" ");
  Put(name);
  Put("=\"");
  if (BenchNeedsEscape(value)) {
    m_escaped.clear();
    BenchAppendEscaped(value, m_escaped);
    Put(m_escaped);
  } else {
    Put(value);
  }
  Put("\"");
}

void BenchTextSink::Number(double value) {
  // FormatFixed28 writes directly into the buffer, so its full capacity must be free beforehand,
  // even if the number turns out shorter.
  if (m_buffer.size() - m_used < kFixedFormatCapacity) Flush();
  m_used += FormatFixed28(value, m_buffer.data() + m_used);
}

void BenchTextSink::Header() { Put(kBenchHeaderText); }

void BenchTextSink::OpenAssembly(const BenchAssembly& assembly) {
  Put("<Document");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.path);
  Attribute("FilePath", assembly.path);
  Attribute("SourceUuid", BenchFileName(assembly.path));
  Attribute("Type", "Assembly");
  Put(">\n<Exposition");
  Attribute("Version", "0.2");
  Put(">\n<Structure>\n<Root");
  Attribute("Name", assembly.name);
  Attribute("Identifier", assembly.identifier);
  Attribute("Unit", assembly.unit);
  Put(">\n");
}

void BenchTextSink::OpenChild(const BenchChild& child) {
  Put("\n<Child");
  Attribute("Name", child.name);
  Attribute("Identifier", child.identifier);
  Attribute("PID", child.pid);
  if (!child.visible) Attribute("Visibility", "false");
  if (child.suppressed) Attribute("Suppressed", "true");
  if (child.hasColor) {
    char color[7];
    HexDigits(color, child.argb & 0xFFFFFF, 6);
    Put(" Color=\"#");
    Put(std::string_view(color, 6));
    Put("\"");
  }
  if (child.hasTransparency) {
    char transparency[2];
    // The top byte of argb is opacity, and the attribute holds its complement: 0xFF gives 255 -
    // 255 = "00", 0x40 gives 255 - 64 = 191 = "BF".
    HexDigits(transparency, 255 - (child.argb >> 24), 2);
    Put(" Transparency=\"#");
    Put(std::string_view(transparency, 2));
    Put("\"");
  }
  if (child.hasConfiguration) Attribute("ConfigName", child.configurationName);
  // -1 stands for no layer. A 32-bit int needs at most 11 characters, so 16 bytes always hold it.
  if (child.layer != -1) {
    char layer[16];
    int length = std::snprintf(layer, sizeof(layer), "%d", child.layer);
    Attribute("Layer", std::string_view(layer, static_cast<std::size_t>(length)));
  }
  Attribute("PName", child.pname);
  Attribute("GUID", child.guid);
  Put(">\n<Position>\n");
  for (int k = 0; k < 12; ++k) {
    Put(kPositionTags[k][0]);
    Number(child.transform[k]);
    Put(kPositionTags[k][1]);
  }
  Put("\n<RefLink");
  Attribute("Id", child.refLink);
  Put("/>");
  if (child.properties != nullptr) {
    Put("\n<UserDefinedAttributes>\n<UserDefinedAttribute");
    Attribute("Name", child.properties->name);
    Put(">\n");
    for (const BenchParam& param : child.properties->params) {
      // One digit only, so valueType has to lie in 0 to 9. The zero byte is needed because the
      // array becomes a string_view by its length up to that byte.
      char type[2] = {static_cast<char>('0' + param.valueType), 0};
      Put("<Param");
      Attribute("Name", param.name);
      Attribute("Value", param.value);
      Attribute("ValueType", type);
      Put("/>\n");
    }
    Put("</UserDefinedAttribute>\n</UserDefinedAttributes>");
  }
}

void BenchTextSink::CloseChild() { Put("\n</Child>\n"); }

void BenchTextSink::CloseAssembly() { Put("</Root>\n\n</Structure>\n</Exposition>\n</Document>\n"); }

void BenchTextSink::Definition(const BenchDefinition& definition) {
  Put("\n<Document");
  Attribute("Name", definition.name);
  Attribute("Type", BenchFileType(definition.path));
  Attribute("Identifier", definition.identifier);
  Attribute("FilePath", definition.path);
  Attribute("SourceUuid", BenchFileName(definition.path));
  Attribute("DocumentType", DocumentTypeText(definition.documentType));
  Put("/>");
}

void BenchTextSink::Reference(const BenchReference& reference) {
  Put("\n<Reference");
  Attribute("Name", reference.name);
  Attribute("Identifier", reference.identifier);
  Attribute("PID", reference.pid);
  Put(">\n");
  // Without a representation name the whole Rep element is left out, shape included.
  if (!reference.repName.empty()) {
    Put("<Rep");
    Attribute("Name", reference.repName);
    Attribute("Identifier", reference.repIdentifier);
    Put(">\n<Shape");
    Attribute("Id", reference.shapeId);
    Attribute("Type", BenchFileType(reference.shapeId));
    Put("/>\n</Rep>\n");
  }
  Put("</Reference>");
}

void BenchTextSink::End() { Put("\n</E-BOM>\n"); }

bool BenchTextSink::Finish() {
  Flush();
  // fflush comes first, so that errors from the stream's own buffer show up as well.
  if (std::fflush(m_out) != 0 || std::ferror(m_out)) m_ok = false;
  return m_ok;
}
