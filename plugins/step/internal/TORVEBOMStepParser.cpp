/*
 * Reads an ISO 10303-21 file in one forward pass and fills a Model with it. Input hands out bytes
 * one at a time and counts lines; Parser goes from sections to instances to parameter lists, with
 * one byte of lookahead. Values and texts are appended to the model's arrays as they are read,
 * then cut back or rewritten in place once the entity's type is known. Finish runs last, because
 * only then can numbers be checked for duplicates and references for targets. An error stops the
 * pass and leaves its line and message in the ParseFailure.
 */
#include "plugins/step/internal/TORVEBOMStepParser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "plugins/step/TORVEBOMStepText.h"

namespace stepmodel {
namespace {

// The size of one read, and also the capacity above which a string buffer is given back after use.
constexpr std::size_t kBlock = 1 << 20;
constexpr std::size_t kMaxKeyword = 256;
constexpr std::size_t kMaxNumber = 512;

// The bytes of the file, a block at a time, with the line they are on.
class Input {
 public:
  // The file stays the caller's to close.
  explicit Input(std::FILE* file) : m_file(file) {}
  // Without a file Fill has nothing to fetch, so the end of these bytes is the end of the input.
  // The bytes are not copied and must outlive the Input.
  Input(const char* data, std::size_t size) : m_data(data), m_size(size) {}
  // Gives -1 at the end and after a failed read alike; ReadFailed tells the two apart. The cast to
  // unsigned char keeps byte 0xFF from looking like -1.
  int Peek() {
    if (m_position == m_size && !Fill()) return -1;
    return static_cast<unsigned char>(m_data[m_position]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) {
      ++m_position;
      if (c == '\n') ++m_line;
    }
    return c;
  }
  std::uint64_t Line() const { return m_line; }
  bool ReadFailed() const { return m_readFailed; }

 private:
  // Called only when the current block is used up, since it overwrites the buffer.
  bool Fill() {
    if (m_file == nullptr) return false;
    m_buffer.resize(kBlock);
    const std::size_t read = std::fread(m_buffer.data(), 1, kBlock, m_file);
    if (read == 0) {
      m_readFailed = std::ferror(m_file) != 0;
      return false;
    }
    m_data = m_buffer.data();
    m_size = read;
    m_position = 0;
    return true;
  }

  std::FILE* m_file = nullptr;
  std::string m_buffer;
  const char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_position = 0;
  std::uint64_t m_line = 1;
  bool m_readFailed = false;
};

struct Named {
  const char* name;
  Type type;
};
// Names that share a Type are read with the same parameter positions. Complex entities do not come
// through this table; ComplexType sorts them by their partial entities.
constexpr Named kTypes[] = {
    {"PRODUCT", Type::Product},
    {"PRODUCT_DEFINITION_FORMATION", Type::Formation},
    {"PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE", Type::Formation},
    {"PRODUCT_DEFINITION", Type::Definition},
    {"PRODUCT_DEFINITION_WITH_ASSOCIATED_DOCUMENTS", Type::Definition},
    {"PRODUCT_DEFINITION_SHAPE", Type::DefinitionShape},
    {"NEXT_ASSEMBLY_USAGE_OCCURRENCE", Type::Occurrence},
    {"SHAPE_DEFINITION_REPRESENTATION", Type::ShapeDefinitionRepresentation},
    {"CONTEXT_DEPENDENT_SHAPE_REPRESENTATION", Type::ContextDependentShapeRepresentation},
    {"SHAPE_REPRESENTATION_RELATIONSHIP", Type::RepresentationRelationship},
    {"REPRESENTATION_RELATIONSHIP", Type::RepresentationRelationship},
    {"ITEM_DEFINED_TRANSFORMATION", Type::ItemDefinedTransformation},
    {"AXIS2_PLACEMENT_3D", Type::Axis2Placement3D},
    {"CARTESIAN_POINT", Type::CartesianPoint},
    {"DIRECTION", Type::Direction},
    {"DOCUMENT_FILE", Type::DocumentFile},
    {"APPLIED_DOCUMENT_REFERENCE", Type::AppliedDocumentReference},
    {"PROPERTY_DEFINITION", Type::PropertyDefinition},
    {"PROPERTY_DEFINITION_REPRESENTATION", Type::PropertyDefinitionRepresentation},
    {"REPRESENTATION", Type::Representation},
    {"DESCRIPTIVE_REPRESENTATION_ITEM", Type::DescriptiveItem},
    {"VALUE_REPRESENTATION_ITEM", Type::ValueItem},
};

// The match is exact and upper case, which Keyword has already seen to.
Type TypeOf(const std::string& name) {
  for (const Named& named : kTypes)
    if (name == named.name) return named.type;
  return Type::Other;
}

// The hyphen is what lets ISO-10303-21 and END-ISO-10303-21 be read as one keyword each.
bool IsKeywordChar(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Names a byte for an error message. Printable ones are quoted, the rest, a space included, are
// given in hexadecimal, such as byte 0x20.
std::string Shown(int c) {
  if (c < 0) return "the end of the file";
  if (c >= 0x21 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), "byte 0x%02X", static_cast<unsigned>(c));
  return buffer;
}

class Parser {
 public:
  Parser(Input& input, Model& model, ParseFailure& failure) : m_in(input), m_model(model), m_failure(failure) {}

  // Room for what a file of `bytes` most likely holds, taken at once: the pages are
  // only used as they fill, and the arrays never double (and copy) on the way.
  void Reserve(std::uint64_t bytes) {
    // Half the range of the 32-bit indexes caps the guess. A file of 8,000,000 bytes reserves
    // 1,001,024 values and 200,256 entities.
    constexpr std::uint64_t kMaxValues = std::numeric_limits<std::uint32_t>::max() / 2;
    m_model.values.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 8 + 1024, kMaxValues)));
    m_model.entities.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 40 + 256, kMaxValues)));
  }

  bool Run() {
    std::string keyword;
    // The keyword is asked for without a report, so a file that starts with anything else gets the
    // message below rather than one about a missing keyword.
    if (!SkipSpace() || !Keyword(keyword, false) || keyword != "ISO-10303-21" || !Expect(';'))
      return Fail(1, "not a STEP file: it does not begin with ISO-10303-21;");
    bool sawData = false;
    for (;;) {
      if (!SkipSpace()) return false;
      if (m_in.Peek() < 0) return Fail(m_in.Line(), "the file ends without END-ISO-10303-21; (it is cut short)");
      const std::uint64_t line = m_in.Line();
      if (!Keyword(keyword, true)) return false;
      if (keyword == "END-ISO-10303-21") {
        if (!Expect(';')) return false;
        // Reading stops here; what follows the end mark is not looked at.
        break;
      }
      if (keyword == "HEADER" || keyword == "DATA" || keyword == "ANCHOR" || keyword == "REFERENCE" ||
          keyword == "SIGNATURE") {
        const bool data = keyword == "DATA";
        sawData = sawData || data;
        if (!SectionStart() || !Section(data, keyword)) return false;
        continue;
      }
      return Fail(line, "expected a section (HEADER;, DATA;) or END-ISO-10303-21;, found " + keyword);
    }
    if (m_in.ReadFailed()) return Fail(m_in.Line(), "the file cannot be read to its end");
    // A header alone is well formed up to this point but holds no structure to read.
    if (!sawData) return Fail(m_in.Line(), "the file has no DATA section");
    return Finish();
  }

 private:
  // Keeps the first message only. A caller further up can then fail again with a more general text
  // and not hide the exact one. It returns false so that it can be the return value of a parse
  // step.
  bool Fail(std::uint64_t line, const std::string& message) {
    if (m_failure.message.empty()) {
      m_failure.line = line;
      m_failure.message = message;
    }
    return false;
  }
  // For an end of input where more was due: a read error and a file that is too short get
  // different messages.
  bool Truncated() {
    if (m_in.ReadFailed()) return Fail(m_in.Line(), "the file cannot be read to its end");
    return Fail(m_in.Line(), "the file ends inside an entity or section (it is cut short)");
  }

  // Spaces, line ends and comments; false for a comment that is not closed.
  bool SkipSpace() {
    for (;;) {
      const int c = m_in.Peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        m_in.Get();
        continue;
      }
      // The end of the input also returns true here; callers find it with their own Peek.
      if (c != '/') return true;
      m_in.Get();
      if (m_in.Peek() != '*') return Fail(m_in.Line(), "unexpected '/'");
      const std::uint64_t line = m_in.Line();
      m_in.Get();
      int previous = 0;
      for (;;) {
        const int d = m_in.Get();
        if (d < 0) return Fail(line, "a comment that begins here is not closed");
        if (previous == '*' && d == '/') break;
        previous = d;
      }
    }
  }

  // Skips space first. A byte that does not match is left unread, so the message can show it.
  bool Expect(char wanted) {
    if (!SkipSpace()) return false;
    const int c = m_in.Peek();
    if (c != wanted) {
      if (c < 0) return Truncated();
      return Fail(m_in.Line(), std::string("expected '") + wanted + "', found " + Shown(c));
    }
    m_in.Get();
    return true;
  }

  // A keyword in upper case; `report` says whether a missing one is an error now.
  bool Keyword(std::string& keyword, bool report) {
    keyword.clear();
    if (!SkipSpace()) return false;
    while (IsKeywordChar(m_in.Peek())) {
      if (keyword.size() == kMaxKeyword) return Fail(m_in.Line(), "a keyword longer than 256 characters");
      int c = m_in.Get();
      // 'p' is 112 and becomes 80, 'P'. Everything that compares keywords relies on this.
      if (c >= 'a' && c <= 'z') c -= 32;
      keyword += static_cast<char>(c);
    }
    if (keyword.empty()) {
      if (!report) return false;
      if (m_in.Peek() < 0) return Truncated();
      return Fail(m_in.Line(), "expected a keyword, found " + Shown(m_in.Peek()));
    }
    return true;
  }

  // After a section's keyword: ';' or, for DATA of the third edition, its parameters first.
  bool SectionStart() {
    if (!SkipSpace()) return false;
    if (m_in.Peek() == '(') {
      m_in.Get();
      if (!Parameters(false)) return false;
    }
    return Expect(';');
  }

  // Reads up to and including "ENDSEC;". Instances go into the model, while header entities are
  // only checked for their form and dropped. A section mark met too early is reported as a missing
  // ENDSEC.
  bool Section(bool data, const std::string& name) {
    std::string keyword;
    for (;;) {
      if (!SkipSpace()) return false;
      const int c = m_in.Peek();
      if (c < 0) return Fail(m_in.Line(), "the file ends inside its " + name + " section: ENDSEC; is missing");
      const std::uint64_t line = m_in.Line();
      if (c == '#') {
        if (!data && name == "HEADER") return Fail(line, "an entity instance inside the HEADER section");
        if (!Instance()) return false;
        continue;
      }
      if (!Keyword(keyword, true)) return false;
      if (keyword == "ENDSEC") return Expect(';');
      if (keyword == "END-ISO-10303-21")
        return Fail(line, "END-ISO-10303-21 inside the " + name + " section: ENDSEC; is missing");
      if (keyword == "DATA" || keyword == "HEADER")
        return Fail(line, keyword + " inside the " + name + " section: ENDSEC; is missing");
      if (data) return Fail(line, "expected an entity instance (#...) in the DATA section, found " + keyword);
      // A header entity: KEYWORD(parameters);
      if (!Expect('(') || !Parameters(false) || !Expect(';')) return false;
    }
  }

  // The caller has read the '#'. No space is skipped, so a digit must follow at once.
  bool Number(std::uint64_t& id) {
    id = 0;
    int c = m_in.Peek();
    if (c < '0' || c > '9') return Fail(m_in.Line(), "expected an entity number after '#', found " + Shown(c));
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    while (c >= '0' && c <= '9') {
      const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
      // The test is made before multiplying, so id cannot overflow. With id 922337203685477580 a
      // digit 7 still fits, as (max - 7) / 10 equals id; with a digit 8 the quotient is one less
      // and the number is refused.
      if (id > (kMax - digit) / 10)
        return Fail(m_in.Line(), "an entity number beyond 9223372036854775807 (2^63 - 1)");
      id = id * 10 + digit;
      m_in.Get();
      c = m_in.Peek();
    }
    return true;
  }

  bool Instance() {
    const std::uint64_t line = m_in.Line();
    m_in.Get();  // '#'
    std::uint64_t id;
    if (!Number(id) || !Expect('=') || !SkipSpace()) return false;
    // The index of an entity has to fit in the 32 bits byId gives it.
    if (m_model.entities.size() >= std::numeric_limits<std::uint32_t>::max())
      return Fail(line, "more entities than this reader can hold");
    Entity entity{};
    entity.id = id;
    entity.line = static_cast<std::uint32_t>(std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
    // These two sizes mark where the entity's values and texts begin. Until it is pushed,
    // everything past them belongs to it and may be cut off or rewritten.
    const std::size_t valuesBefore = m_model.values.size();
    const std::size_t textsBefore = m_model.texts.size();
    bool complex = false;
    if (m_in.Peek() == '(') {
      // A complex entity: its partial entities, kept when one of them is wanted.
      m_in.Get();
      if (!Parameters(true)) return false;
      complex = true;
      entity.type = ComplexType(valuesBefore);
      // Its type shows only after its partial entities are parsed, so an unwanted one has to be
      // taken out again. A simple entity is known by its keyword and is not stored in the first
      // place.
      if (entity.type == Type::Other) {
        m_model.values.resize(valuesBefore);
        m_model.texts.resize(textsBefore);
      }
    } else {
      std::string keyword;
      if (!Keyword(keyword, true) || !Expect('(')) return false;
      entity.type = TypeOf(keyword);
      if (!Parameters(entity.type != Type::Other)) return false;
    }
    if (entity.type != Type::Other) Compact(entity, complex, valuesBefore, textsBefore);
    if (!Expect(';')) return false;
    // An equal number clears the flag too. Without that, two entities with one number in a row
    // would leave byId empty and Finish would not notice them.
    if (!m_model.entities.empty() && id <= m_model.entities.back().id) m_sorted = false;
    // An entity of type Other is pushed as well, with an empty value range, so that references to
    // it are found.
    m_model.entities.push_back(entity);
    return true;
  }

  // The member n of the list at `list` (0 past its end).
  std::uint32_t Member(std::uint32_t list, int n) const {
    // 0 can stand for "none" because a member's index is at least list + 1.
    const std::uint32_t end = m_model.values[list].aux;
    std::uint32_t index = list + 1;
    for (int i = 0; i < n && index < end; ++i) index = m_model.Next(index);
    return index < end ? index : 0;
  }
  // The list of the partial entity `name` of a complex entity's outer list, 0 for none.
  std::uint32_t PartialList(std::uint32_t outer, const char* name) const {
    const std::uint32_t end = m_model.values[outer].aux;
    // Next steps over a partial entity together with its parameters, so only names at the top
    // level are compared. The result is the List after the Typed value, ready for Member.
    for (std::uint32_t i = outer + 1; i < end; i = m_model.Next(i))
      if (m_model.values[i].kind == Kind::Typed && m_model.Text(m_model.values[i]) == name && i + 1 < end) return i + 1;
    return 0;
  }

  // Puts the entity's values, parsed from `before` on, into their kept form.
  void Compact(Entity& entity, bool complex, std::size_t before, std::size_t textsBefore) {
    auto& values = m_model.values;
    // The outer list is the first value parsed for the entity, and the kept values will start at
    // this same index.
    const std::uint32_t outer = static_cast<std::uint32_t>(before);
    std::vector<std::uint32_t>& kept = m_kept;
    kept.clear();
    bool shortForm = true;
    switch (entity.type) {
      case Type::CartesianPoint:
      case Type::Direction: {
        // Parameter 0 is the name and parameter 1 the list of numbers. For ('',(1.,2.,3.)) with
        // the outer list at 10, the inner list is at 12 and 13, 14 and 15 are kept. A planar point
        // keeps two.
        const std::uint32_t list = Member(outer, 1);
        if (list != 0 && values[list].kind == Kind::List)
          for (std::uint32_t i = list + 1; i < values[list].aux && kept.size() < 3; i = m_model.Next(i)) kept.push_back(i);
        break;
      }
      case Type::Axis2Placement3D:
        kept = {Member(outer, 1), Member(outer, 2), Member(outer, 3)};
        break;
      case Type::ItemDefinedTransformation:
        kept = {Member(outer, 2), Member(outer, 3)};
        break;
      case Type::RepresentationRelationship:
        if (complex) {
          // Each partial entity has a parameter list of its own. The two representations are
          // therefore members 2 and 3 of one, while the transformation is member 0 of the other.
          const std::uint32_t relationship = PartialList(outer, "REPRESENTATION_RELATIONSHIP");
          const std::uint32_t with = PartialList(outer, "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION");
          kept = {relationship != 0 ? Member(relationship, 2) : 0, relationship != 0 ? Member(relationship, 3) : 0,
                  with != 0 ? Member(with, 0) : 0};
        } else {
          kept = {Member(outer, 2), Member(outer, 3), 0};
        }
        break;
      case Type::DefinitionShape:
      case Type::Definition:
      case Type::Formation:
        kept = {Member(outer, 2)};
        break;
      case Type::Occurrence:
        // Parameter 2, the description, is left out, so the relating and related definitions end
        // up at positions 2 and 3.
        kept = {Member(outer, 0), Member(outer, 1), Member(outer, 3), Member(outer, 4)};
        break;
      default:
        shortForm = false;
        break;
    }
    if (!shortForm) {
      // The outer list itself goes; the members move down by one.
      values.erase(values.begin() + static_cast<std::ptrdiff_t>(before));
      // List ends are absolute indexes and must follow the shift; the aux of other kinds is a
      // length and stays. With the outer list at 100, an inner list at 102 that ends at 104 moves
      // to 101 and must end at 103.
      for (std::size_t i = before; i < values.size(); ++i)
        if (values[i].kind == Kind::List) --values[i].aux;
      entity.first = outer;
      entity.last = static_cast<std::uint32_t>(values.size());
      return;
    }
    // Only single values are kept: a list or typed value where one is expected is $.
    std::vector<Value>& copy = m_copy;
    // The kept values are copied out first, since they lie in the same tail of the arrays that is
    // about to be cut and refilled.
    copy.clear();
    std::string& text = m_text;
    text.clear();
    for (std::uint32_t index : kept) {
      Value value{};
      // An absent parameter still takes its place as Unset, so a short form that names its members
      // has a fixed length and can be read by position.
      value.kind = Kind::Unset;
      if (index != 0) {
        const Value& found = values[index];
        if (found.kind == Kind::String || found.kind == Kind::Enum) {
          value = found;
          // For now the offset counts from the start of the scratch text.
          value.text = text.size();
          text.append(m_model.texts, found.text, found.aux);
        } else if (found.kind != Kind::List && found.kind != Kind::Typed) {
          value = found;
        }
      }
      copy.push_back(value);
    }
    values.resize(before);
    m_model.texts.resize(textsBefore);
    for (Value& value : copy) {
      // Makes the offset one into the arena. With textsBefore at 500, an id "i1" and a name "Bolt"
      // had offsets 0 and 2 and now have 500 and 502.
      if (value.kind == Kind::String || value.kind == Kind::Enum) value.text += textsBefore;
      values.push_back(value);
    }
    m_model.texts += text;
    entity.first = outer;
    entity.last = static_cast<std::uint32_t>(values.size());
  }

  // Expects the outer list at `first`, its partial entities kept as Typed values. A relationship
  // wins over a length unit, and an entity with neither is Other.
  Type ComplexType(std::size_t first) {
    bool relationship = false;
    bool length = false;
    const std::uint32_t end = m_model.values[first].aux;
    for (std::uint32_t i = static_cast<std::uint32_t>(first + 1); i < end; i = m_model.Next(i)) {
      const Value& value = m_model.values[i];
      if (value.kind != Kind::Typed) continue;
      const std::string name = m_model.Text(value);
      relationship = relationship || name == "REPRESENTATION_RELATIONSHIP";
      length = length || name == "LENGTH_UNIT";
    }
    if (relationship) return Type::RepresentationRelationship;
    return length ? Type::LengthUnit : Type::Other;
  }

  // Appends one value. The reference is good only until the next Push, which may move the array.
  // The limit keeps the index past the last value within 32 bits; the exception is turned into a
  // failure in Parse and ParseBytes.
  Value& Push(Kind kind) {
    if (m_model.values.size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::length_error("values");
    m_model.values.emplace_back();
    Value& value = m_model.values.back();
    value.kind = kind;
    value.ref = 0;
    value.aux = 0;
    return value;
  }
  // Stores the text as it stands, without decoding.
  void PushText(Kind kind, const std::string& text) {
    Value& value = Push(kind);
    value.text = m_model.texts.size();
    value.aux = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<std::uint32_t>::max()));
    m_model.texts.append(text, 0, value.aux);
  }

  void PushDecoded(std::string& raw) {
    Value& value = Push(Kind::String);
    // The decoder writes straight into the arena, so the length is known only afterwards, as the
    // growth from this offset. Only the text grows meanwhile, which keeps the reference to the
    // value good.
    value.text = m_model.texts.size();
    TORVEBOMStepText::DecodeAppend(m_model.texts, raw.data(), raw.data() + raw.size());
    const std::size_t length = m_model.texts.size() - value.text;
    if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("text");
    value.aux = static_cast<std::uint32_t>(length);
    // A long string's buffer goes at once rather than with the parse.
    if (raw.capacity() > kBlock) std::string().swap(raw);
  }

  // The members of a list whose '(' was read, up to its ')'; kept as values when `keep`.
  bool Parameters(bool keep) {
    // The indexes of the lists not yet closed, innermost last. This stack takes the place of
    // recursion, so deep nesting in a file does not use up the call stack. It is filled only when
    // values are kept, hence the separate depth count.
    std::vector<std::uint32_t> open;
    std::uint64_t depth = 1;
    if (keep) {
      open.push_back(static_cast<std::uint32_t>(m_model.values.size()));
      Push(Kind::List);
    }
    std::string token;
    while (depth > 0) {
      if (!SkipSpace()) return false;
      const int c = m_in.Peek();
      if (c < 0) return Truncated();
      if (c == ',') {
        m_in.Get();
        continue;
      }
      if (c == ')') {
        m_in.Get();
        --depth;
        if (keep) {
          // The end of a list is known only at its ')'. For ('a',(1,2)) starting at 10 the values
          // are List 10, String 11, List 12 and Integers 13 and 14, so both lists end at 15.
          m_model.values[open.back()].aux = static_cast<std::uint32_t>(m_model.values.size());
          open.pop_back();
        }
        continue;
      }
      if (c == '(') {
        m_in.Get();
        ++depth;
        if (keep) {
          // The index is taken before the Push, when the size is still the index the list will
          // get.
          open.push_back(static_cast<std::uint32_t>(m_model.values.size()));
          Push(Kind::List);
        }
        continue;
      }
      if (c == '#' || c == '@') {
        m_in.Get();
        std::uint64_t id;
        if (!Number(id)) return false;
        if (keep) Push(Kind::Ref).ref = id;
        continue;
      }
      if (c == '\'') {
        if (!String(keep, token)) return false;
        if (keep) PushDecoded(token);
        continue;
      }
      if (c == '"') {
        if (!Delimited('"', "a binary value", keep, token)) return false;
        if (keep) PushText(Kind::String, token);
        continue;
      }
      if (c == '.') {
        m_in.Get();
        if (!Delimited('.', "an enumeration", keep, token)) return false;
        if (keep) PushText(Kind::Enum, token);
        continue;
      }
      if (c == '$' || c == '*') {
        m_in.Get();
        if (keep) Push(c == '$' ? Kind::Unset : Kind::Derived);
        continue;
      }
      if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
        if (!NumberValue(keep)) return false;
        continue;
      }
      if (IsKeywordChar(c)) {
        if (!Keyword(token, true) || !Expect('(')) return false;
        // The ')' of a typed value closes the List pushed below like any other list. Partial
        // entities of a complex entity come this way too; they have no commas between them, and
        // the loop does not ask for one.
        ++depth;
        if (keep) {
          PushText(Kind::Typed, token);
          open.push_back(static_cast<std::uint32_t>(m_model.values.size()));
          Push(Kind::List);
        }
        continue;
      }
      return Fail(m_in.Line(), "unexpected " + Shown(c) + " in a parameter list");
    }
    return true;
  }

  // A string's characters between its quotes, quotes still doubled; only kept when `keep`.
  bool String(bool keep, std::string& token) {
    const std::uint64_t line = m_in.Line();
    m_in.Get();
    token.clear();
    for (;;) {
      const int c = m_in.Get();
      if (c < 0) return Fail(line, "a string that begins here is not closed (the file is cut short)");
      if (c == '\'') {
        // One byte of lookahead decides whether the quote ends the string or is half of a doubled
        // one: 'it''s' goes on after the first pair.
        if (m_in.Peek() != '\'') return true;
        m_in.Get();
        if (keep) token += "''";
        continue;
      }
      if (keep) token += static_cast<char>(c);
    }
  }

  bool Delimited(char end, const char* what, bool keep, std::string& token) {
    const std::uint64_t line = m_in.Line();
    // The caller has already read the '.' of an enumeration, but not the opening quote of a binary
    // value.
    if (end == '"') m_in.Get();
    token.clear();
    for (;;) {
      const int c = m_in.Get();
      if (c < 0) return Fail(line, std::string(what) + " that begins here is not closed");
      if (c == end) return true;
      if (keep) {
        // Only enumerations are bounded; a binary value may be of any length.
        if (token.size() == kMaxKeyword && end == '.') return Fail(line, std::string(what) + " longer than 256 characters");
        token += static_cast<char>(c);
      }
    }
  }

  bool NumberValue(bool keep) {
    std::string text;
    bool real = false;
    // Gathers whatever could belong to a number and leaves its form to from_chars. A number that
    // is not kept is skipped without that check.
    for (int c = m_in.Peek(); (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
         c = m_in.Peek()) {
      if (text.size() == kMaxNumber) return Fail(m_in.Line(), "a number longer than 512 characters");
      real = real || c == '.' || c == 'E' || c == 'e';
      text += static_cast<char>(m_in.Get());
    }
    if (!keep) return true;
    const char* begin = text.c_str();
    // from_chars does not take a leading plus sign.
    if (*begin == '+') ++begin;
    const char* end = text.c_str() + text.size();
    // Digits alone become an Integer. One that does not fit in 64 bits, such as
    // 9223372036854775808, falls through and is kept as a Real.
    if (!real) {
      std::int64_t integer = 0;
      auto result = std::from_chars(begin, end, integer);
      if (result.ec == std::errc() && result.ptr == end) {
        Push(Kind::Integer).integer = integer;
        return true;
      }
    }
    double value = 0.0;
    auto result = std::from_chars(begin, end, value);
    // The whole text must be used up: in "1.5.2" the conversion stops at the second point, and the
    // text is refused.
    if (result.ptr != end || (result.ec != std::errc() && result.ec != std::errc::result_out_of_range))
      return Fail(m_in.Line(), "\"" + text + "\" is not a number");
    Push(Kind::Real).real = value;
    return true;
  }

  bool Finish() {
    auto& byId = m_model.byId;
    // Find picks its search by whether byId is empty, so the index must be complete before the
    // reference check below uses it.
    if (!m_sorted) {
      byId.reserve(m_model.entities.size());
      for (std::uint32_t i = 0; i < m_model.entities.size(); ++i) byId.emplace_back(m_model.entities[i].id, i);
      std::sort(byId.begin(), byId.end());
    }
    // Sorting has put equal numbers side by side, so comparing neighbours is enough. In a file
    // with increasing numbers byId is empty and no number can repeat.
    for (std::size_t i = 1; i < byId.size(); ++i)
      if (byId[i].first == byId[i - 1].first) {
        const Entity& first = m_model.entities[std::min(byId[i].second, byId[i - 1].second)];
        const Entity& second = m_model.entities[std::max(byId[i].second, byId[i - 1].second)];
        return Fail(second.line, "#" + std::to_string(second.id) + " is defined twice (first at line " +
                                     std::to_string(first.line) + ")");
      }
    for (const Entity& entity : m_model.entities) {
      if (entity.type == Type::Other) continue;
      // The range is flat, so this also reaches references inside nested lists without a walk.
      // References that a short form dropped are not checked.
      for (std::uint32_t i = entity.first; i < entity.last; ++i) {
        const Value& value = m_model.values[i];
        if (value.kind == Kind::Ref && m_model.Find(value.ref) == nullptr)
          return Fail(entity.line, "#" + std::to_string(entity.id) + " refers to #" + std::to_string(value.ref) +
                                       ", which the file does not define");
      }
    }
    return true;
  }

  Input& m_in;
  Model& m_model;
  ParseFailure& m_failure;
  // True as long as each number is greater than the one before it.
  bool m_sorted = true;
  // Working storage of Compact, kept between entities so that its memory is reused.
  std::vector<std::uint32_t> m_kept;
  std::vector<Value> m_copy;
  std::string m_text;
};

}  // namespace

// Model and failure should come in empty: the parse appends to the model, and Fail does not
// replace a message that is already there. After a failure the model holds whatever was read up to
// that point.
bool Parse(const std::string& path, Model& model, ParseFailure& failure) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    failure.line = 0;
    failure.message = std::string("cannot open it: ") + std::strerror(errno);
    return false;
  }
  Input input(file);
  Parser parser(input, model, failure);
  bool parsed = false;
  try {
    // The size only guides the reservation. When it is not to be had, the parse still runs and the
    // arrays grow as needed.
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && info.st_size > 0) parser.Reserve(static_cast<std::uint64_t>(info.st_size));
    parsed = parser.Run();
  } catch (const std::length_error&) {
    failure.line = input.Line();
    failure.message = "more values than this reader can hold";
  }
  std::fclose(file);
  return parsed;
}

// The same parse over bytes in memory. They are needed only during the call, since the model keeps
// its own copy of the texts.
bool ParseBytes(const char* data, std::size_t size, Model& model, ParseFailure& failure) {
  Input input(data, size);
  Parser parser(input, model, failure);
  try {
    // Inside the try because reserve itself throws length_error for a size the vector cannot have.
    parser.Reserve(size);
    return parser.Run();
  } catch (const std::length_error&) {
    failure.line = input.Line();
    failure.message = "more values than this reader can hold";
    return false;
  }
}

}  // namespace stepmodel
