// Structured round trip: the bytes decode to a random neutral assembly tree, which
// goes two roads: written directly with the writer and read back into a tree here,
// and written by the export plug-in through a writing document and read back by the
// import plug-in, as a translation does. Both trees read must equal the first. Every
// value the file keeps must come back: names and identifiers (any character the
// writer passes unchanged), configuration names, RefLink ids, transforms, visibility,
// suppression, colours with transparency, layers, the unit, the root document, the
// shape of the tree and (on the plug-ins' road) the property sets of the nodes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFile.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "platform/calyx/TORVRepType.h"
#include "tests/support/TORVEBOMAssemblyComparison.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "registry/TORVEBOMObject.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

constexpr int kMostNodes = 200;
constexpr int kDeepest = 40;
constexpr std::size_t kLongestText = 24;
// Transforms are written with fifteen decimals; colours pass through single precision.
constexpr double kTolerance = 1e-6;

// Characters that survive the trip unchanged: letters, digits, the path separator, the XML specials the
// writer escapes, the three white-space controls it writes as references, non-ASCII
// letters and a surrogate pair. (Other controls, lone surrogates and U+FFFE/U+FFFF
// are replaced on purpose; the writer fuzz target covers them.)
constexpr char16_t kAlphabet[] = u"aZ09 ./-_<>&'\"\t\n\r\u00D8\u00E9\u4E2D\uFFFD";
constexpr std::size_t kAlphabetSize = sizeof(kAlphabet) / sizeof(kAlphabet[0]) - 1;

TORVString TakeText(FuzzedDataProvider& data) {
  std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, kLongestText);
  std::u16string units;
  for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i) {
    std::size_t pick = data.ConsumeIntegralInRange<std::size_t>(0, kAlphabetSize);
    if (pick == kAlphabetSize) {
      units += u"\U0001F527";  // a surrogate pair
    } else {
      units.push_back(kAlphabet[pick]);
    }
  }
  return TORVString(units.data(), units.size());
}

double TakeNumber(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return std::numeric_limits<double>::infinity();
    case 1: return -std::numeric_limits<double>::infinity();
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return 0.0;
    default: return data.ConsumeFloatingPointInRange<double>(-1e4, 1e4);
  }
}

// A colour as the reader gives it back: bytes over 255 in single precision, the
// fourth value 1 - transparency/255 with the transparency 255 - alpha.
void TakeColour(FuzzedDataProvider& data, TORVEBOMAssemblyNode& node) {
  node.hasColor = data.ConsumeBool();
  if (!node.hasColor) return;
  for (int i = 0; i < 3; ++i)
    node.rgba[i] = static_cast<double>(static_cast<float>(data.ConsumeIntegral<std::uint8_t>()) / 255.0f);
  node.rgba[3] = 1.0 - (255 - data.ConsumeIntegral<std::uint8_t>()) / 255.0;
}

// Property sets in the form the export plug-in writes: value types 1 to 5, a yes/no
// value as "YES" or "NO" (the form it is written in).
void TakePropertySets(FuzzedDataProvider& data, TORVEBOMAssemblyTree& tree, int node) {
  int sets = data.ConsumeIntegralInRange<int>(0, 2);
  for (int i = 0; i < sets && data.remaining_bytes() > 0; ++i) {
    TORVEBOMAssemblyPropertySets* edit = tree.EditNodePropertySets(node);
    if (edit == nullptr) return;
    auto kind = data.ConsumeBool() ? TORVEBOMPropertySetKind::Ordinary : TORVEBOMPropertySetKind::BIM;
    int set = edit->AddSet(kind, TakeText(data));
    int params = data.ConsumeIntegralInRange<int>(0, 3);
    for (int k = 0; k < params; ++k) {
      TORVEBOMAssemblyParam param;
      param.name = TakeText(data);
      param.valueType = data.ConsumeIntegralInRange<std::int32_t>(1, 5);
      param.value = param.valueType == 4 ? TORVString(data.ConsumeBool() ? u"YES" : u"NO") : TakeText(data);
      edit->AddParam(kind, set, param);
    }
  }
}

const TORVUnit kUnits[] = {TORV_UNIT_MILLIMETER, TORV_UNIT_INCH, TORV_UNIT_METER, TORV_UNIT_CENTIMETER,
                           TORV_UNIT_FOOT, TORV_UNIT_MICROMETER};

// Values the file cannot carry for the root (its colour and layer are not read, its
// transform is the identity) stay at their defaults.
void Decode(FuzzedDataProvider& data, TORVEBOMAssemblyTree& tree) {
  tree.SetUnit(kUnits[data.ConsumeIntegralInRange<std::size_t>(0, sizeof(kUnits) / sizeof(kUnits[0]) - 1)]);
  TORVEBOMAssemblyNode root;
  root.name = TakeText(data);
  root.identifier = TakeText(data);
  root.configName = TakeText(data);
  root.visible = data.ConsumeBool();
  root.suppressed = data.ConsumeBool();
  // The file names the root document by the root's name and one path, which gives its
  // identifier and file path, and whose file name is its source id.
  TORVEBOMAssemblyDocument document;
  document.role = TORVEBOMDocumentRole::Root;
  document.name = root.name;
  document.type = TORVString(u"Assembly");
  document.filePath = TakeText(data);
  document.identifier = document.filePath;
  if (!document.filePath.isEmpty()) document.sourceUuid = TORVFilePath(document.filePath, false).GetName();
  tree.AddDocument(document);
  std::vector<int> open{tree.AddNode(TORVEBOMAssemblyTree::kNone, root)};
  TakePropertySets(data, tree, open.back());
  while (tree.GetNodeCount() < kMostNodes && data.remaining_bytes() > 0) {
    if (data.ConsumeIntegralInRange<int>(0, 3) == 0 && open.size() > 1) {
      open.pop_back();
      continue;
    }
    TORVEBOMAssemblyNode node;
    node.name = TakeText(data);
    node.identifier = TakeText(data);
    node.configName = TakeText(data);
    node.refLinkId = TakeText(data);
    for (double& value : node.transform) value = TakeNumber(data);
    node.visible = data.ConsumeBool();
    node.suppressed = data.ConsumeBool();
    TakeColour(data, node);
    node.layer = data.ConsumeBool() ? -1 : data.ConsumeIntegralInRange<std::int32_t>(1, 1 << 30);
    int index = tree.AddNode(open.back(), node);
    if (index == TORVEBOMAssemblyTree::kNone) break;
    TakePropertySets(data, tree, index);
    if (data.ConsumeBool() && static_cast<int>(open.size()) < kDeepest) open.push_back(index);
  }
}

unsigned long ArgbOf(TORVXMLWriteUtil& writer, const TORVEBOMAssemblyNode& node) {
  double rgba[4] = {node.rgba[0], node.rgba[1], node.rgba[2], node.rgba[3]};
  return writer.GetARGBColorHex(rgba);
}

// Depth first, closing each child after its subtree, without recursion.
void Write(const TORVEBOMAssemblyTree& tree, TORVXMLWriteUtil& writer) {
  const TORVEBOMAssemblyNode& root = *tree.GetNode(tree.GetRoot());
  writer.WriteHeader();
  writer.OpenAssembly(root.name, tree.GetDocument(0)->filePath, root.identifier, tree.GetUnit(), root.configName,
                      !root.configName.isEmpty(), root.visible, root.suppressed, 0, false, -1, TORVString(),
                      TORVString());
  std::vector<int> open;
  int next = tree.GetFirstChild(tree.GetRoot());
  for (;;) {
    while (next == TORVEBOMAssemblyTree::kNone && !open.empty()) {
      writer.CloseChild();
      next = tree.GetNextSibling(open.back());
      open.pop_back();
    }
    if (next == TORVEBOMAssemblyTree::kNone) break;
    const TORVEBOMAssemblyNode& node = *tree.GetNode(next);
    writer.OpenChild(node.name, node.identifier, node.visible, node.suppressed, node.hasColor, ArgbOf(writer, node),
                     node.hasColor, !node.configName.isEmpty(), node.configName, node.layer, TORVString(),
                     TORVString(), TORVString());
    double transform[12];
    for (int i = 0; i < 12; ++i) transform[i] = node.transform[static_cast<std::size_t>(i)];
    writer.WriteInstanceInfo(node.refLinkId, transform);
    open.push_back(next);
    next = tree.GetFirstChild(next);
  }
  writer.CloseAssembly();
  writer.CloseRootDocument();
  writer.WriteEnd();
}

TORVEBOMAssemblyNode ValuesOf(TORVEBOMChildObject& child) {
  TORVEBOMAssemblyNode node;
  child.GetName(node.name);
  child.GetIdentifier(node.identifier);
  child.GetConfigName(node.configName);
  child.GetRefLinkId(node.refLinkId);
  child.GetTransform(node.transform.data());
  node.visible = child.GetVisible();
  node.suppressed = child.GetSuppressed();
  double rgba[4] = {0, 0, 0, 0};
  node.hasColor = child.GetColor(rgba);
  if (node.hasColor)
    for (int i = 0; i < 4; ++i) node.rgba[static_cast<std::size_t>(i)] = rgba[i];
  node.layer = child.GetLayer();
  return node;
}

// The model's tree of children as a neutral tree, in document order.
bool ReadBack(const std::string& path, TORVEBOMAssemblyTree& tree, std::string& problem) {
  TORVDocument* created = nullptr;
  TORVEBOMReaderCreateDocument(&created);
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(fuzzsupport::Text(path)))));
  bool ok = false;
  if (document->DoLoadHeader() != 0) {
    problem = "DoLoadHeader failed";
  } else if (document->DoLoad() != 0) {
    problem = "DoLoad failed";
  } else {
    TORVUnit unit = TORV_UNIT_NONE;
    document->GetUnit(unit);  // the unit the load set, not a new prescan
    tree.SetUnit(unit);
    TORVEBOMObject* model = nullptr;
    document->GetEBOMObject(model);
    TORVEBOMDocumentObjectHandle root;
    if (model != nullptr) model->GetRootDocument(root);
    TORVEBOMChildObjectHandle assembly;
    if (root.IsValid()) {
      root->GetRootAssembly(assembly);
      TORVEBOMAssemblyDocument document;
      document.role = TORVEBOMDocumentRole::Root;
      root->GetName(document.name);
      root->GetType(document.type);
      root->GetFilePath(document.filePath);
      root->GetIdentifier(document.identifier);
      root->GetSourceUuid(document.sourceUuid);
      tree.AddDocument(document);
    }
    if (!assembly.IsValid()) {
      problem = "no root assembly";
    } else {
      // Children are pushed last first, so that they are added in document order.
      std::vector<std::pair<TORVEBOMChildObjectHandle, int>> open{{assembly, TORVEBOMAssemblyTree::kNone}};
      while (!open.empty()) {
        TORVEBOMChildObjectHandle child = open.back().first;
        int parent = open.back().second;
        open.pop_back();
        int index = tree.AddNode(parent, ValuesOf(*child.operator->()));
        int count = 0;
        child->GetChildCount(count);
        for (int i = count - 1; i >= 0; --i) {
          TORVEBOMChildObjectHandle next;
          child->GetChild(i, next);
          open.emplace_back(next, index);
        }
      }
      ok = true;
    }
  }
  document->LowerReference();
  return ok;
}

// A counted document from the library's factory, released with this holder.
class Held {
 public:
  explicit Held(bool reading, const std::string& path) {
    TORVDocument* created = nullptr;
    if (reading) {
      TORVEBOMReaderCreateDocument(&created);
    } else {
      TORVEBOMWriterCreateDocument(&created);
    }
    m_document = static_cast<TORVEBOMDocument*>(created);
    m_document->RaiseReference();
    m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(fuzzsupport::Text(path)))));
  }
  ~Held() { m_document->LowerReference(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  TORVEBOMDocument* operator->() const { return m_document; }

 private:
  TORVEBOMDocument* m_document;
};

// The translation road: export plug-in, DoSave, reading document, import plug-in.
bool ThroughPlugins(const TORVEBOMAssemblyTree& written, const std::string& path, TORVEBOMAssemblyTree& read,
                    std::string& problem) {
  TORVRepType assembly(TORVString(u"Assembly"));
  {
    Held writing(false, path);
    TORVExportRepresentation* made = nullptr;
    if (writing->GetKestrelExportRep(assembly, made).IsFailure() || made == nullptr) {
      problem = "no export plug-in";
      return false;
    }
    std::unique_ptr<TORVExportRepresentation> exporter(made);
    if (exporter->Export(const_cast<TORVEBOMAssemblyTree*>(&written)).IsFailure()) {
      problem = "export failed";
      return false;
    }
    if (writing->DoSave().IsFailure()) {
      problem = "DoSave failed";
      return false;
    }
  }
  Held reading(true, path);
  if (reading->DoLoadHeader().IsFailure() || reading->DoLoad().IsFailure()) {
    problem = "the exported file did not load";
    return false;
  }
  TORVImportRepresentation* made = nullptr;
  if (reading->GetKestrelImportRep(assembly, made).IsFailure() || made == nullptr) {
    problem = "no import plug-in";
    return false;
  }
  std::unique_ptr<TORVImportRepresentation> importer(made);
  if (importer->Import(&read).IsFailure()) {
    problem = "import failed";
    return false;
  }
  return true;
}

void CompareOrReport(const char* road, const TORVEBOMAssemblyTree& written, const TORVEBOMAssemblyTree& read,
                     const std::string& path) {
  TORVEBOMDifferenceList differences = TORVEBOMAssemblyComparison::Compare(written, read, kTolerance);
  if (differences.empty()) return;
  TORVString joined = TORVEBOMAssemblyComparison::Join(differences);
  std::string text(joined.getConvertToUTF8Size(), '\0');
  joined.convertToUTF8(&text[0], text.size());
  fuzzsupport::Finding(std::string(road) + " changed the tree:\n" + text, torvtest::ReadBytes(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string path = fuzzsupport::ScratchFile("roundtrip.xml");
  FuzzedDataProvider data(bytes, size);
  TORVEBOMAssemblyTree written;
  Decode(data, written);
  {
    TORVXMLWriteUtil writer;
    if (writer.OpenFile(TORVFilePath(fuzzsupport::Text(path), false)) != 1) fuzzsupport::Finding("cannot open", path);
    Write(written, writer);
    writer.CloseFile();
    if (writer.HasWriteError()) fuzzsupport::Finding("write error", path);
  }
  TORVEBOMAssemblyTree read;
  std::string problem;
  if (!ReadBack(path, read, problem)) fuzzsupport::Finding(problem, torvtest::ReadBytes(path));
  // That road writes no property sets.
  TORVEBOMAssemblyTree withoutSets(written);
  for (int node = 0; node < withoutSets.GetNodeCount(); ++node)
    if (!withoutSets.GetNodePropertySets(node).IsEmpty()) withoutSets.EditNodePropertySets(node)->Clear();
  CompareOrReport("the writer's road", withoutSets, read, path);

  static const std::string pluginPath = fuzzsupport::ScratchFile("plugins.xml");
  TORVEBOMAssemblyTree imported;
  if (!ThroughPlugins(written, pluginPath, imported, problem))
    fuzzsupport::Finding(problem, torvtest::ReadBytes(pluginPath));
  CompareOrReport("the plug-ins' road", written, imported, pluginPath);
  return 0;
}
