#pragma once
// The reading road as the framework drives it (exported factory, open file, header,
// load), the fixtures of tests/data/reader, and the model compared node by node.
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ReaderTestSupport.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "model/TORVEBOMReferenceObject.h"
#include "model/TORVEBOMRepObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVOption.h"
#include "platform/base/TORVProperty.h"
#include "tests/support/DocumentHolder.h"
#include "tests/support/MissingComponentsOption.h"

namespace readertest {

using Transform = std::array<double, 12>;
using Colour = std::array<double, 4>;
constexpr Transform kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr Transform kZero{};

const char* const kNoUnitWarning = "XML file does not contain unit information, assuming unit as MILLIMETER";

inline std::string ReaderFixture(const std::string& name) {
  return std::string(TORVEBOM_TEST_DATA) + "/reader/" + name;
}

// Copies the whole fixture folder into `dir`, so that a test may add or remove the
// files beside an E-BOM file; answers the copy's folder.
inline std::string CopyReaderFixtures(const TempDir& dir) { return dir.Copy(ReaderFixture(""), "reader"); }

inline int CountOf(const std::vector<Captured>& messages, TORVMessageKind kind, const std::string& part) {
  int count = 0;
  for (const Captured& message : messages)
    if (message.first == kind && message.second.find(part) != std::string::npos) ++count;
  return count;
}

// One reading document from TORVEBOMReaderCreateDocument with its file set as the
// framework sets it; the messages of each step are kept apart.
class Road {
 public:
  explicit Road(const std::string& file) : m_document(true) { m_document.Open(file); }

  TORVEBOMDocument* operator->() const { return m_document.Get(); }

  TORVResult LoadHeader() {
    MessageCapture capture;
    TORVResult result = m_document->DoLoadHeader();
    headerMessages = capture.messages;
    return result;
  }
  TORVResult Load() {
    MessageCapture capture;
    TORVResult result = m_document->DoLoad();
    loadMessages = capture.messages;
    return result;
  }
  // Both steps, in the framework's order.
  TORVResult LoadAll() {
    LoadHeader();
    return Load();
  }

  // The unit the document holds (set by DoLoadHeader and again by DoLoad).
  TORVUnit Unit() const {
    TORVUnit unit = TORV_UNIT_NONE;
    m_document->TORVDocument::GetUnit(unit);
    return unit;
  }
  // A value of the header record; "(none)" when the record or the value is absent.
  std::string Header(const char* key) const {
    TORVDocumentInformation* record = nullptr;
    m_document->GetFileHeader(record);
    TORVString value;
    if (record == nullptr || record->GetValue(key, value).IsFailure()) return "(none)";
    return value.toUTF8();
  }
  TORVEBOMObject* Model() const {
    TORVEBOMObject* model = nullptr;
    m_document->GetEBOMObject(model);
    return model;
  }
  TORVEBOMDocumentObjectHandle RootDocument() const {
    TORVEBOMDocumentObjectHandle root;
    if (Model() != nullptr) Model()->GetRootDocument(root);
    return root;
  }
  TORVEBOMChildObjectHandle RootNode() const { return RootAssembly(Model()); }
  TORVEBOMReferenceObject* Reference(const char* identifier) const {
    TORVEBOMReferenceObject* reference = nullptr;
    TORVString key(identifier);
    if (Model() != nullptr) Model()->GetReference(key, reference);
    return reference;
  }

  std::vector<Captured> headerMessages;
  std::vector<Captured> loadMessages;

 private:
  torvtest::DocumentHolder m_document;
};

// Sets the missing-components option the way a user does (a user option read by the
// document) and restores the statics afterwards.
class MissingComponentsKept {
 public:
  explicit MissingComponentsKept(Road& road) {
    road->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(true));
    road->ProcessUserOptions();
  }

 private:
  torvtest::MissingComponentsOption m_restore;
};

// A document named by its file path (unique in every fixture), "none" for no document.
inline std::string DocumentKey(TORVEBOMDocumentObjectHandle document) {
  if (!document.IsValid()) return "none";
  TORVString path;
  document->GetFilePath(path);
  return Utf8(path);
}

inline std::string ReferenceKey(TORVEBOMReferenceObject* reference) {
  if (reference == nullptr) return "none";
  TORVString identifier;
  reference->GetIdentifier(identifier);
  return Utf8(identifier);
}

// "Name{A="x"(1) B="y"(3)}", BIM sets with the prefix "BIM ", ordinary sets first.
template <class Carrier>
std::vector<std::string> PropertySets(Carrier& carrier) {
  std::vector<std::string> sets;
  auto describe = [&sets](TORVEBOMUserDefinedAttributesObject* set, const char* prefix) {
    if (set == nullptr) {
      sets.push_back(std::string(prefix) + "(null)");
      return;
    }
    std::string text = prefix + Utf8(set->GetName()) + "{";
    for (int i = 0; i < set->GetNumberOfProperties(); ++i) {
      TORVString name, value;
      int type = 0;
      set->GetPropertyAt(i)->GetData(name, value, type);
      text += (i == 0 ? "" : " ") + Utf8(name) + "=\"" + Utf8(value) + "\"(" + std::to_string(type) + ")";
    }
    sets.push_back(text + "}");
  };
  for (int i = 0; i < carrier.GetNumberOfPropertySets(); ++i) describe(carrier.GetPropertySetAt(i), "");
  for (int i = 0; i < carrier.GetNumberOfBIMPropertySets(); ++i) describe(carrier.GetBIMPropertySetAt(i), "BIM ");
  return sets;
}

inline std::vector<std::string> ChildNames(TORVEBOMChildObjectHandle node) {
  std::vector<std::string> names;
  for (int i = 0; i < ChildCount(node); ++i) names.push_back(NameOf(ChildAt(node, i)));
  return names;
}

// The node reached from `top` through children named by the '/'-separated names of
// `path`; `top` itself for "". Empty when a name is not found.
inline TORVEBOMChildObjectHandle NodeAt(TORVEBOMChildObjectHandle top, const std::string& path) {
  TORVEBOMChildObjectHandle node = top;
  std::size_t start = 0;
  while (node.IsValid() && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string name = path.substr(start, end - start);
    TORVEBOMChildObjectHandle found;
    for (int i = 0; i < ChildCount(node) && !found.IsValid(); ++i)
      if (NameOf(ChildAt(node, i)) == name) found = ChildAt(node, i);
    node = found;
    start = end + 1;
  }
  return node;
}

inline bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

template <std::size_t N>
void ExpectSameValues(const std::array<double, N>& actual, const std::array<double, N>& expected, const char* what) {
  for (std::size_t i = 0; i < N; ++i)
    EXPECT_TRUE(SameValue(actual[i], expected[i]))
        << what << "[" << i << "] is " << actual[i] << ", expected " << expected[i];
}

// What a user of the model sees of one node; the defaults are those of a plain Child
// element (no Position, colour, layer, links or property sets).
struct Node {
  std::string name;
  std::string identifier;
  Transform transform = kZero;
  bool hasColour = false;
  Colour colour{};
  int layer = -1;
  bool visible = true;
  bool suppressed = false;
  std::string config;
  std::string refLink;
  std::string reference = "none";
  std::string document = "none";
  std::string source = "none";
  std::vector<std::string> sets;
  std::vector<std::string> children;

  Node& Id(std::string value) {
    identifier = std::move(value);
    return *this;
  }
  Node& At(const Transform& value) {
    transform = value;
    return *this;
  }
  Node& Painted(const Colour& value) {
    hasColour = true;
    colour = value;
    return *this;
  }
  Node& Layer(int value) {
    layer = value;
    return *this;
  }
  Node& Visible(bool value) {
    visible = value;
    return *this;
  }
  Node& Suppressed(bool value) {
    suppressed = value;
    return *this;
  }
  Node& Config(std::string value) {
    config = std::move(value);
    return *this;
  }
  Node& Links(std::string link, std::string ref, std::string doc, std::string src) {
    refLink = std::move(link);
    reference = std::move(ref);
    document = std::move(doc);
    source = std::move(src);
    return *this;
  }
  Node& Sets(std::vector<std::string> value) {
    sets = std::move(value);
    return *this;
  }
  Node& Children(std::vector<std::string> value) {
    children = std::move(value);
    return *this;
  }
};

// A node whose identifier is its name, as in the one-purpose fixtures.
inline Node Plain(const std::string& name) {
  Node node;
  node.name = name;
  node.identifier = name;
  return node;
}

inline Transform Translation(double x, double y, double z) {
  Transform transform = kIdentity;
  transform[9] = x;
  transform[10] = y;
  transform[11] = z;
  return transform;
}

inline void ExpectNode(TORVEBOMChildObjectHandle child, const Node& expected) {
  SCOPED_TRACE("node " + expected.name);
  ASSERT_TRUE(child.IsValid());
  TORVString text;
  child->GetName(text);
  EXPECT_EQ(Utf8(text), expected.name);
  child->GetIdentifier(text);
  EXPECT_EQ(Utf8(text), expected.identifier);
  Transform transform{};
  child->GetTransform(transform.data());
  ExpectSameValues(transform, expected.transform, "transform");
  Colour colour{-7, -7, -7, -7};
  EXPECT_EQ(child->GetColor(colour.data()), expected.hasColour);
  if (expected.hasColour) ExpectSameValues(colour, expected.colour, "colour");
  EXPECT_EQ(child->GetLayer(), expected.layer);
  EXPECT_EQ(child->GetVisible(), expected.visible);
  EXPECT_EQ(child->GetSuppressed(), expected.suppressed);
  child->GetConfigName(text);
  EXPECT_EQ(Utf8(text), expected.config);
  child->GetRefLinkId(text);
  EXPECT_EQ(Utf8(text), expected.refLink);
  TORVEBOMReferenceObject* reference = nullptr;
  child->GetReference(reference);
  EXPECT_EQ(ReferenceKey(reference), expected.reference);
  TORVEBOMDocumentObjectHandle document;
  child->GetDocument(document);
  EXPECT_EQ(DocumentKey(document), expected.document);
  child->GetSourceDocument(document);
  EXPECT_EQ(DocumentKey(document), expected.source);
  EXPECT_EQ(PropertySets(*child), expected.sets);
  EXPECT_EQ(ChildNames(child), expected.children);
}

// The root node and, in order, its children, each compared with ExpectNode.
inline void ExpectTree(TORVEBOMChildObjectHandle root, const Node& rootNode, const std::vector<Node>& children) {
  ExpectNode(root, rootNode);
  ASSERT_EQ(ChildCount(root), static_cast<int>(children.size()));
  for (std::size_t i = 0; i < children.size(); ++i) ExpectNode(ChildAt(root, static_cast<int>(i)), children[i]);
}

// Name|Type|Identifier|FilePath|SourceUuid, then "missing" when marked so, then the
// role the registry gave it.
inline std::string DocumentText(TORVEBOMDocumentObjectHandle document) {
  if (!document.IsValid()) return "none";
  TORVString name, type, identifier, path, uuid;
  document->GetName(name);
  document->GetType(type);
  document->GetIdentifier(identifier);
  document->GetFilePath(path);
  document->GetSourceUuid(uuid);
  std::string text = Utf8(name) + "|" + Utf8(type) + "|" + Utf8(identifier) + "|" + Utf8(path) + "|" + Utf8(uuid);
  if (document->GetIsFilePathMissing()) text += "|missing";
  text += document->IsRoot() ? "|root" : document->IsReference() ? "|reference" : "|definition";
  return text;
}

// NAME|identifier|shape id|shape type -> shape document, or "none".
inline std::string RepText(TORVEBOMRepObject* rep) {
  if (rep == nullptr) return "none";
  TORVString name, identifier, shapeId, shapeType;
  rep->GetName(name);
  rep->GetIdentifier(identifier);
  rep->GetShapeId(shapeId);
  rep->GetShapeType(shapeType);
  TORVEBOMDocumentObjectHandle document;
  rep->GetShapeDocument(document);
  return Utf8(name) + "|" + Utf8(identifier) + "|" + Utf8(shapeId) + "|" + Utf8(shapeType) + " -> " +
         DocumentKey(document);
}

struct ReferenceExpect {
  const char* identifier;
  std::string name;
  std::string light;
  std::string detailed;
  std::string definitionNode;  // the definition child's name, or "none"
  std::string source;
};

inline void ExpectReference(TORVEBOMReferenceObject* reference, const ReferenceExpect& expected) {
  SCOPED_TRACE(std::string("reference ") + expected.identifier);
  ASSERT_NE(reference, nullptr);
  TORVString text;
  reference->GetName(text);
  EXPECT_EQ(Utf8(text), expected.name);
  reference->GetIdentifier(text);
  EXPECT_EQ(Utf8(text), expected.identifier);
  TORVEBOMRepObject* rep = nullptr;
  reference->GetLightRep(rep);
  EXPECT_EQ(RepText(rep), expected.light);
  rep = nullptr;
  reference->GetDetailedRep(rep);
  EXPECT_EQ(RepText(rep), expected.detailed);
  TORVEBOMChildObjectHandle definition;
  reference->GetDefinitionChild(definition);
  EXPECT_EQ(definition.IsValid() ? NameOf(definition) : "none", expected.definitionNode);
  TORVEBOMDocumentObjectHandle source;
  reference->GetSourceDocument(source);
  EXPECT_EQ(DocumentKey(source), expected.source);
}

}  // namespace readertest
