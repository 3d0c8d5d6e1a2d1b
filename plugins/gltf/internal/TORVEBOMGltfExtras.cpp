/*
 * Builds the JSON objects that carry what the tree knows about an instance, a document or a
 * reference, by appending text to the caller's string. The three public builders open an object,
 * write its first member by hand and add the others with a leading comma, so no trailing comma has
 * to be removed. Property sets go through one shared path for nodes and documents, where typed
 * values become JSON numbers or booleans only if their text allows it. The replaced counter is
 * handed down to each string written, so it adds up over calls.
 */
#include "plugins/gltf/internal/TORVEBOMGltfExtras.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/gltf/internal/TORVEBOMGltfJson.h"
#include "plugins/gltf/internal/TORVEBOMGltfPlacement.h"

namespace {
using Json = TORVEBOMGltfJson;

// Longest integer text that every JSON reader keeps exact (below 2^53).
constexpr std::size_t kExactIntegerDigits = 15;

// The key is copied without escaping, so it must be a literal that needs none.
void Key(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

// Starts with a comma, so the object must already hold a member.
void Member(std::string& out, const char* key, const TORVString& value, long& replaced) {
  out += ',';
  Key(out, key);
  Json::AppendString(out, value, replaced);
}

// The text when every unit is ASCII, empty otherwise: numbers and yes/no are ASCII.
std::string AsciiOf(const TORVString& text) {
  std::string ascii;
  ascii.reserve(static_cast<std::size_t>(text.length()));
  for (int i = 0; i < text.length(); ++i) {
    const char16_t unit = text.data()[i];
    // One unit outside ASCII voids the whole text, and the value is then written as a string.
    if (unit >= 0x80) return std::string();
    ascii += static_cast<char>(unit);
  }
  return ascii;
}

// Fractions and exponents are refused even when the value is whole, such as 1e3. The sign does not
// count towards the limit: a minus with 15 digits passes, 16 digits do not.
bool IsInteger(const std::string& text) {
  if (!Json::IsJsonNumber(text) || text.find_first_of(".eE") != std::string::npos) return false;
  return text.size() - (text[0] == '-' ? 1 : 0) <= kExactIntegerDigits;
}

// The grammar alone is not enough: 1e999 is well-formed JSON but out of range for a double, so
// from_chars reports an error and the value stays a string.
bool IsReal(const std::string& text) {
  if (!Json::IsJsonNumber(text)) return false;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && std::isfinite(value);
}

// Compares without regard to the case of text; word itself must be in capitals. The final length
// check keeps "YESX" from matching "YES".
bool Upper(const std::string& text, const char* word) {
  std::size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return i == text.size();
}

// Falls back to a string whenever the text does not fit its declared type, so no value is lost or
// altered. With type 2, 42 is written as a number, while 042 (no JSON number) and 1234567890123456
// (16 digits) are written in quotes.
void AppendValue(std::string& out, const TORVEBOMAssemblyParam& param, long& replaced) {
  const std::string ascii = (param.valueType == 2 || param.valueType == 3 || param.valueType == 4)
                                ? AsciiOf(param.value)
                                : std::string();
  if ((param.valueType == 2 && IsInteger(ascii)) || (param.valueType == 3 && IsReal(ascii))) {
    // The source text goes out as it stands, so 1.50 keeps its last zero.
    out += ascii;
  } else if (param.valueType == 4 && (Upper(ascii, "YES") || Upper(ascii, "TRUE"))) {
    out += "true";
  } else if (param.valueType == 4 && (Upper(ascii, "NO") || Upper(ascii, "FALSE"))) {
    out += "false";
  } else {
    Json::AppendString(out, param.value, replaced);
  }
}

void AppendSetList(std::string& out, const char* key, const TORVEBOMAssemblyPropertySets& sets,
                   TORVEBOMPropertySetKind kind, long& replaced) {
  const int count = sets.GetCount(kind);
  // An empty kind leaves the key out altogether instead of writing an empty array.
  if (count == 0) return;
  out += ',';
  Key(out, key);
  out += '[';
  for (int s = 0; s < count; ++s) {
    const TORVEBOMAssemblyPropertySet* set = sets.GetSet(kind, s);
    if (s > 0) out += ',';
    out += "{\"name\":";
    Json::AppendString(out, set->name, replaced);
    out += ",\"params\":[";
    for (std::size_t p = 0; p < set->params.size(); ++p) {
      const TORVEBOMAssemblyParam& param = set->params[p];
      if (p > 0) out += ',';
      out += "{\"name\":";
      Json::AppendString(out, param.name, replaced);
      out += ",\"value\":";
      AppendValue(out, param, replaced);
      // Written from the declared type even if the value above fell back to a string, so a reader
      // can still see what was meant. A type without a name gets no member.
      if (const char* type = TORVEBOMAssemblyValueTypeName(param.valueType)) {
        out += ",\"type\":\"";
        out += type;
        out += '"';
      }
      out += '}';
    }
    out += "]}";
  }
  out += ']';
}

void AppendColour(std::string& out, const std::array<double, 4>& rgba) {
  // Room for '#', six digits and the terminator; the clamp below keeps each channel to two digits.
  char hex[8];
  auto channel = [](double value) {
    // Values that are not finite count as 0, since lround has no defined result for them. A
    // channel of 0.5 gives 127.5, rounded to 128 and printed as 80.
    const double clamped = std::fmin(1.0, std::fmax(0.0, std::isfinite(value) ? value : 0.0));
    return static_cast<unsigned>(std::lround(clamped * 255.0));
  };
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(rgba[0]), channel(rgba[1]), channel(rgba[2]));
  out += ",\"colour\":{\"rgb\":\"";
  out += hex;
  const char* names[4] = {"red", "green", "blue", "alpha"};
  out += '"';
  for (std::size_t i = 0; i < 4; ++i) {
    out += ",\"";
    out += names[i];
    out += "\":";
    // The unclamped values follow the hex form, which is rounded and has no alpha.
    Json::AppendNumber(out, rgba[i]);
  }
  out += '}';
}
}  // namespace

// Adds nothing when both kinds are empty; otherwise it begins with a comma, so it must follow a
// member of an open object.
void TORVEBOMGltfExtras::AppendPropertySets(std::string& out, const TORVEBOMAssemblyPropertySets& sets, long& replaced) {
  AppendSetList(out, "propertySets", sets, TORVEBOMPropertySetKind::Ordinary, replaced);
  AppendSetList(out, "bimPropertySets", sets, TORVEBOMPropertySetKind::BIM, replaced);
}

// The node index must be valid, as the result of GetNode is dereferenced at once. Name and
// identifier are written even when empty; the other texts of the instance appear only when set.
void TORVEBOMGltfExtras::AppendNode(std::string& out, const TORVEBOMAssemblyTree& tree, int node, long& replaced) {
  const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
  out += "{\"name\":";
  Json::AppendString(out, values.name, replaced);
  Member(out, "identifier", values.identifier, replaced);
  if (!values.pid.isEmpty()) Member(out, "pid", values.pid, replaced);
  if (!values.pname.isEmpty()) Member(out, "pname", values.pname, replaced);
  if (!values.guid.isEmpty()) Member(out, "guid", values.guid, replaced);
  if (const char* missing = TORVEBOMInstanceMissingText(values.missing)) {
    out += ",\"missing\":";
    Json::AppendAscii(out, missing);
  }
  if (!values.configName.isEmpty()) Member(out, "configuration", values.configName, replaced);
  if (!values.refLinkId.isEmpty()) Member(out, "refLink", values.refLinkId, replaced);
  // 0 is a real layer; a negative value means there is none.
  if (values.layer >= 0) {
    out += ",\"layer\":";
    Json::AppendInteger(out, values.layer);
  }
  if (values.hasColor) AppendColour(out, values.rgba);
  if (TORVEBOMGltfPlacement::IsUnplaced(values, node == tree.GetRoot())) out += ",\"placement\":\"none\"";
  // Only departures from the usual state are written: a missing "visible" means true, a missing
  // "suppressed" means false.
  if (!values.visible) out += ",\"visible\":false";
  if (values.suppressed) out += ",\"suppressed\":true";
  // An instance whose index leads to no document gets none of the three document members.
  if (const TORVEBOMAssemblyDocument* document = tree.GetDocument(values.document)) {
    Member(out, "document", document->name, replaced);
    out += ",\"documentIndex\":";
    Json::AppendInteger(out, values.document);
    Member(out, "file", document->filePath, replaced);
  }
  AppendPropertySets(out, tree.GetNodePropertySets(node), replaced);
  out += '}';
}

// Unlike in AppendNode, empty texts are written too, so these members are present for each
// document.
void TORVEBOMGltfExtras::AppendDocument(std::string& out, const TORVEBOMAssemblyDocument& document, int index,
                                        long& replaced) {
  out += "{\"index\":";
  Json::AppendInteger(out, index);
  Member(out, "name", document.name, replaced);
  Member(out, "type", document.type, replaced);
  Member(out, "file", document.filePath, replaced);
  Member(out, "identifier", document.identifier, replaced);
  Member(out, "sourceUuid", document.sourceUuid, replaced);
  out += ",\"role\":\"";
  out += TORVEBOMDocumentRoleName(document.role);
  out += '"';
  if (document.missing) out += ",\"missing\":true";
  AppendPropertySets(out, document.propertySets, replaced);
  out += '}';
}

void TORVEBOMGltfExtras::AppendReference(std::string& out, const TORVEBOMAssemblyReference& reference, long& replaced) {
  out += "{\"name\":";
  Json::AppendString(out, reference.name, replaced);
  Member(out, "identifier", reference.identifier, replaced);
  // Writes one representation as a nested object under the given key, or nothing at all if the
  // reference lacks it. It opens with a comma and so relies on the name and identifier written
  // above.
  auto representation = [&](const char* key, bool has, const TORVEBOMAssemblyRepresentation& rep) {
    if (!has) return;
    out += ',';
    Key(out, key);
    out += "{\"name\":";
    Json::AppendString(out, rep.name, replaced);
    Member(out, "identifier", rep.identifier, replaced);
    Member(out, "shapeId", rep.shapeId, replaced);
    Member(out, "shapeType", rep.shapeType, replaced);
    // Document indices start at 0, so only a negative one is left out.
    if (rep.shapeDocument >= 0) {
      out += ",\"shapeDocument\":";
      Json::AppendInteger(out, rep.shapeDocument);
    }
    out += '}';
  };
  representation("light", reference.hasLight, reference.light);
  representation("detailed", reference.hasDetailed, reference.detailed);
  if (reference.sourceDocument >= 0) {
    out += ",\"sourceDocument\":";
    Json::AppendInteger(out, reference.sourceDocument);
  }
  out += '}';
}
