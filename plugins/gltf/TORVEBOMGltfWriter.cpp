/*
 * Writes an assembly tree as a glTF scene, either as JSON with its geometry embedded in base64 or
 * as a binary GLB. A first walk numbers the instances and finds placements that glTF cannot hold,
 * so such a tree is refused before the output is opened. Then the geometry is scanned, the JSON is
 * streamed through the sink in the same walk order, and the vertex bytes follow. The pieces of
 * JSON depend on each other: the mesh part leaves its buffer object open for the file writer to
 * finish. Counts and the error text collect in one report that is passed along by reference.
 */
#include "plugins/gltf/TORVEBOMGltfWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "platform/base/TORVUnitValue.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"
#include "plugins/gltf/internal/TORVEBOMGltfExtras.h"
#include "plugins/gltf/internal/TORVEBOMGltfGeometry.h"
#include "plugins/gltf/internal/TORVEBOMGltfJson.h"
#include "plugins/gltf/internal/TORVEBOMGltfMeshTable.h"
#include "plugins/gltf/internal/TORVEBOMGltfPlacement.h"
#include "plugins/gltf/internal/TORVEBOMGltfSink.h"

namespace {
using Json = TORVEBOMGltfJson;
using Placement = TORVEBOMGltfPlacement;
using Tree = TORVEBOMAssemblyTree;

// Instances a refusal names before it says how many more there are.
constexpr std::size_t kNamedInstances = 5;
// Path components of an instance as a message shows it.
constexpr int kPathComponents = 8;
// PutU32 stores these low byte first, which puts "glTF", "JSON" and "BIN" with a zero byte into
// the file.
constexpr std::uint32_t kGlbMagic = 0x46546C67;
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;

// Just `text` is folded, and just for ASCII letters, so `end` must be given in lower case:
// "part.GLB" matches ".glb".
bool EndsWithIgnoringCase(const std::string& text, const char* end) {
  const std::string tail(end);
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// Which instances are written and where: the glTF index of each tree node (-1 when
// left out) and, for flattening, the index after its subtree.
struct Numbering {
  std::vector<std::int32_t> index;
  // Stays empty unless flattening is on.
  std::vector<std::int32_t> end;
  // By document index: whether a written instance uses the document. The geometry scan gets this
  // list.
  std::vector<bool> documentUsed;
  // The first few nodes whose placement glTF cannot hold, for the message; refusedCount counts
  // them all.
  std::vector<int> refused;
  std::size_t refusedCount = 0;
  // Known before the nodes are written, because the extension is declared ahead of them.
  bool anyHidden = false;
  int written = 0;
};

// Numbers the nodes on entry, parents before children, starting at `first`. WriteNodes walks the
// same way, so a number equals the position in the JSON array. With first 1 and a tree A(B(C), D),
// A to D get 1 to 4, the end of B is 4 and the end of A is 5. Changing one walk without the other
// would make child and scene references point at wrong nodes.
Numbering Number(const Tree& tree, const TORVEBOMGltfSettings& settings, int first, TORVEBOMGltfReport& report) {
  Numbering numbering;
  numbering.index.assign(static_cast<std::size_t>(tree.GetNodeCount()), -1);
  if (settings.flattenBelow >= 0) numbering.end.assign(static_cast<std::size_t>(tree.GetNodeCount()), -1);
  numbering.documentUsed.assign(static_cast<std::size_t>(tree.GetDocumentCount()), false);
  std::int32_t next = first;
  for (TORVEBOMAssemblyWalker walk(tree); walk.Next();) {
    const int node = walk.GetNode();
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    if (walk.GetStep() == TORVEBOMWalkStep::Leave) {
      // On leaving a node, `next` is the first number past its subtree.
      if (!numbering.end.empty()) numbering.end[static_cast<std::size_t>(node)] = next;
      continue;
    }
    if (values.suppressed && !settings.keepSuppressed) {
      int below = 0;
      // The left-out subtree is walked separately just to count it for the report; its nodes keep
      // -1.
      for (TORVEBOMAssemblyWalker inner(tree, node); inner.Next();)
        if (inner.GetStep() == TORVEBOMWalkStep::Enter) ++below;
      report.suppressedLeftOut += below;
      walk.SkipChildren();
      continue;
    }
    numbering.index[static_cast<std::size_t>(node)] = next++;
    if (!values.visible) numbering.anyHidden = true;
    // A node may have no document, and the index is used only when in range.
    if (values.document >= 0 && values.document < tree.GetDocumentCount())
      numbering.documentUsed[static_cast<std::size_t>(values.document)] = true;
    // An unplaced instance is counted, not refused; WriteNodes gives it the identity.
    if (Placement::IsUnplaced(values, node == tree.GetRoot())) {
      ++report.unplacedInstances;
    } else if (Placement::Check(values.transform) != Placement::Fit::kFits) {
      if (numbering.refused.size() < kNamedInstances) numbering.refused.push_back(node);
      // The walk goes on after a refusal, so the message can give the full count.
      ++numbering.refusedCount;
    }
  }
  numbering.written = next - first;
  return numbering;
}

// Names the collected instances and sums up the rest: with seven refused, five paths and "and 2
// more".
std::string Refusal(const Tree& tree, const Numbering& numbering, const std::string& path) {
  std::string text = "cannot write " + path + ": glTF cannot hold the placement of " +
                     std::to_string(numbering.refusedCount) +
                     (numbering.refusedCount == 1 ? " instance" : " instances") +
                     " (sheared, collapsed or not finite: check T201 to T203): ";
  for (std::size_t i = 0; i < numbering.refused.size(); ++i) {
    if (i > 0) text += ", ";
    text += tree.GetPath(numbering.refused[i], kPathComponents).toUTF8();
  }
  if (numbering.refusedCount > numbering.refused.size())
    text += " and " + std::to_string(numbering.refusedCount - numbering.refused.size()) + " more";
  return text + "; nothing written";
}

// Begins with a comma, so it must follow another member of the same object. The entries go out in
// stored order, column by column as glTF wants them.
void AppendMatrix(std::string& out, const TORVEBOMGltfMatrix& matrix) {
  out += ",\"matrix\":[";
  for (std::size_t i = 0; i < 16; ++i) {
    if (i > 0) out += ',';
    Json::AppendNumber(out, matrix[i]);
  }
  out += ']';
}

// Writes everything between the opening brace and the vertex data. It borrows the tree, settings,
// report and sink, which must outlive it. The nodes have to be written before the meshes, since
// writing them fills the mesh table that the mesh and material lists are made from.
class SceneWriter {
 public:
  SceneWriter(const Tree& tree, const TORVEBOMGltfSettings& settings, TORVEBOMGltfReport& report,
              TORVEBOMGltfSink& sink)
      : m_tree(tree), m_settings(settings), m_report(report), m_sink(sink) {
    const double millimetres = TORVUnitValue::GetMillimetersPerUnit(tree.GetUnit());
    // Metres per tree unit, as glTF lengths are in metres: a unit of 25.4 mm gives 0.0254. A unit
    // without a positive size is taken as millimetres.
    m_metres = millimetres > 0.0 ? millimetres / 1000.0 : 0.001;
  }

  double Metres() const { return m_metres; }

  // The whole JSON text; false with the report's error set when the write must stop.
  bool WriteJson(const Numbering& numbering, const TORVEBOMGltfGeometry& geometry, const std::string& path) {
    // This is the sink's own buffer; the reference is kept across the Spill and Flush calls that
    // move text on.
    std::string& out = m_sink.Text();
    out += "{\"asset\":{\"version\":\"2.0\",\"generator\":\"ebom\"}";
    if (numbering.anyHidden) out += ",\"extensionsUsed\":[\"KHR_node_visibility\"]";
    out += ",\"scene\":0,\"scenes\":[{\"name\":";
    Json::AppendString(out, RootName(), m_report.replacedTexts);
    // Node 0 is the Z-up wrapper when there is one, otherwise the root instance.
    out += ",\"nodes\":[0]";
    WriteSceneExtras();
    out += "}],\"nodes\":[";
    const bool zUp = m_settings.up == TORVEBOMGltfUp::kZ;
    if (zUp) {
      // The columns are (1,0,0), (0,0,-1) and (0,1,0), so a point (x, y, z) becomes (x, z, -y) and
      // the Z axis points along Y. This wrapper takes index 0, which is why numbering then starts
      // at 1.
      out += "{\"name\":\"Z up to Y up\",\"matrix\":[1,0,0,0,0,0,-1,0,0,1,0,0,0,0,0,1]";
      // A suppressed root can leave nothing written, and then there is no node 1 to refer to.
      if (numbering.written > 0) out += ",\"children\":[1]";
      out += '}';
      ++m_report.nodes;
    }
    // After the wrapper the first instance needs a comma in front, hence zUp as the starting
    // value.
    if (!WriteNodes(numbering, geometry, zUp, path)) return false;
    out += ']';
    WriteMeshes(geometry);
    return true;
  }

 private:
  TORVString RootName() const {
    const TORVEBOMAssemblyNode* root = m_tree.GetNode(m_tree.GetRoot());
    return root != nullptr ? root->name : TORVString();
  }

  // Keeps what glTF has no place for, namely the unit, the up axis, the documents and the
  // references, in the scene's extras. A unit without a name is written as null.
  void WriteSceneExtras() {
    std::string& out = m_sink.Text();
    TORVString unit;
    out += ",\"extras\":{\"unit\":";
    if (TORVUnitValue::GetUnitAsString(m_tree.GetUnit(), unit).IsSuccess())
      Json::AppendString(out, unit, m_report.replacedTexts);
    else
      out += "null";
    out += ",\"up\":";
    out += m_settings.up == TORVEBOMGltfUp::kZ ? "\"z\"" : "\"y\"";
    out += ",\"documents\":[";
    for (int d = 0; d < m_tree.GetDocumentCount(); ++d) {
      if (d > 0) out += ',';
      TORVEBOMGltfExtras::AppendDocument(out, *m_tree.GetDocument(d), d, m_report.replacedTexts);
      m_sink.Spill();
    }
    out += "],\"references\":[";
    for (int r = 0; r < m_tree.GetReferenceCount(); ++r) {
      if (r > 0) out += ',';
      TORVEBOMGltfExtras::AppendReference(out, *m_tree.GetReference(r), m_report.replacedTexts);
      m_sink.Spill();
    }
    out += "]}";
  }

  // Writes one object for each numbered node, in the order of Number. Returns false with the
  // report's error set when flattening makes a placement that glTF cannot hold.
  bool WriteNodes(const Numbering& numbering, const TORVEBOMGltfGeometry& geometry, bool comma,
                  const std::string& path) {
    std::string& out = m_sink.Text();
    const int flatten = m_settings.flattenBelow;
    // Placements relative to the ancestor at the flattening depth, by depth.
    std::vector<TORVEBOMGltfMatrix> composed;
    for (TORVEBOMAssemblyWalker walk(m_tree); walk.Next();) {
      if (walk.GetStep() == TORVEBOMWalkStep::Leave) continue;
      const int node = walk.GetNode();
      const std::int32_t index = numbering.index[static_cast<std::size_t>(node)];
      if (index < 0) {
        // Number left out this whole subtree, so none of it may take a place in the array.
        walk.SkipChildren();
        continue;
      }
      const int depth = walk.GetDepth();
      const TORVEBOMAssemblyNode& values = *m_tree.GetNode(node);
      TORVEBOMGltfMatrix matrix = Placement::IsUnplaced(values, node == m_tree.GetRoot())
                                      ? Placement::Identity()
                                      : Placement::FromTransform(values.transform, m_metres);
      // Nodes below the flattening depth hang directly under their ancestor there, so their matrix
      // must hold the whole way down. With flattening at 1, a node at depth 2 is level 0 and keeps
      // its own matrix; a node at depth 3 is level 1 and gets composed[0] times its own.
      if (flatten >= 0 && depth > flatten) {
        const std::size_t level = static_cast<std::size_t>(depth - flatten - 1);
        if (composed.size() <= level) composed.resize(level + 1);
        // Depth-first order makes the entry one level up the node's own parent, as that was the
        // last one written at that level.
        if (level > 0) matrix = Placement::Multiply(composed[level - 1], matrix);
        composed[level] = matrix;
        // Checked again because two placements that fit singly can shear when multiplied, for
        // example an uneven scale above a rotation.
        if (Placement::Check(matrix) != Placement::Fit::kFits) {
          m_report.error = "cannot write " + path + ": flattened below depth " + std::to_string(flatten) +
                           ", the placement of " + m_tree.GetPath(node, kPathComponents).toUTF8() +
                           " is sheared; nothing written";
          return false;
        }
      }
      if (comma) out += ',';
      comma = true;
      out += "{\"name\":";
      Json::AppendString(out, values.name, m_report.replacedTexts);
      // A node without a matrix has the identity by definition, so it is left out.
      if (!Placement::IsIdentity(matrix)) AppendMatrix(out, matrix);
      const int shape = geometry.MeshOf(values.document);
      if (shape >= 0) {
        out += ",\"mesh\":";
        // Asking for the mesh also records it in the table, with the material for this instance,
        // for WriteMeshes to list later.
        Json::AppendInteger(out, m_meshTable.MeshFor(shape, values));
      }
      WriteChildren(numbering, node, index, depth);
      if (!values.visible) out += ",\"extensions\":{\"KHR_node_visibility\":{\"visible\":false}}";
      out += ",\"extras\":";
      TORVEBOMGltfExtras::AppendNode(out, m_tree, node, m_report.replacedTexts);
      out += '}';
      ++m_report.nodes;
      m_sink.Spill();
    }
    return true;
  }

  // Writes the child list of one node in three cases: below the flattening depth none, as the
  // ancestor lists those nodes; at that depth the whole subtree; otherwise the direct children
  // that were numbered.
  void WriteChildren(const Numbering& numbering, int node, std::int32_t index, int depth) {
    std::string& out = m_sink.Text();
    const int flatten = m_settings.flattenBelow;
    if (flatten >= 0 && depth > flatten) return;
    bool first = true;
    auto add = [&](std::int32_t child) {
      // The array opens with its first entry, so a node whose children are all left out gets no
      // empty list.
      out += first ? ",\"children\":[" : ",";
      first = false;
      Json::AppendInteger(out, child);
    };
    // The subtree's numbers are consecutive: for a node with number 2 and end 6 they are 3, 4 and
    // 5.
    if (flatten >= 0 && depth == flatten) {
      // The whole subtree, numbered in order right after the node.
      for (std::int32_t child = index + 1; child < numbering.end[static_cast<std::size_t>(node)]; ++child) {
        add(child);
        // One node can have a very long list, and WriteNodes calls Spill just once per node, so
        // text beyond 1 MiB is flushed here.
        if (out.size() > (1u << 20)) m_sink.Flush();
      }
    } else {
      for (int child = m_tree.GetFirstChild(node); child != Tree::kNone; child = m_tree.GetNextSibling(child)) {
        const std::int32_t childIndex = numbering.index[static_cast<std::size_t>(child)];
        if (childIndex >= 0) add(childIndex);
        if (out.size() > (1u << 20)) m_sink.Flush();
      }
    }
    if (!first) out += ']';
  }

  // Writes meshes, materials, accessors and views, then stops inside the buffer object, right
  // after its byte length. WriteFile adds the data uri if needed and closes it. With no geometry
  // nothing is written, and WriteFile tests the same condition before closing.
  void WriteMeshes(const TORVEBOMGltfGeometry& geometry) {
    const std::vector<TORVEBOMGltfMesh>& meshes = geometry.Meshes();
    if (meshes.empty()) return;
    std::string& out = m_sink.Text();
    const std::vector<TORVEBOMGltfMeshTable::Mesh>& used = m_meshTable.Meshes();
    if (!used.empty()) {
      out += ",\"meshes\":[";
      for (std::size_t m = 0; m < used.size(); ++m) {
        const std::size_t g = static_cast<std::size_t>(used[m].geometry);
        if (m > 0) out += ',';
        out += "{\"name\":";
        Json::AppendString(out, m_tree.GetDocument(meshes[g].document)->name, m_report.replacedTexts);
        out += ",\"primitives\":[{\"attributes\":{\"POSITION\":";
        // Each geometry has two accessors, positions at 2g and normals at 2g + 1, so geometry 3
        // uses 6 and 7. Meshes that differ just in material share them. The accessor loop below
        // must keep this order.
        Json::AppendInteger(out, static_cast<long long>(2 * g));
        out += ",\"NORMAL\":";
        Json::AppendInteger(out, static_cast<long long>(2 * g + 1));
        out += '}';
        if (used[m].material >= 0) {
          out += ",\"material\":";
          Json::AppendInteger(out, used[m].material);
        }
        out += ",\"mode\":4}]}";
      }
      out += ']';
    }
    WriteMaterials();
    out += ",\"accessors\":[";
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      const TORVEBOMGltfMesh& mesh = meshes[m];
      for (int attribute = 0; attribute < 2; ++attribute) {
        if (m > 0 || attribute > 0) out += ',';
        // Both accessors read the same view; the normal starts 12 bytes into each vertex, after
        // three floats of position.
        out += "{\"bufferView\":";
        Json::AppendInteger(out, static_cast<long long>(m));
        out += attribute == 0 ? "" : ",\"byteOffset\":12";
        out += ",\"componentType\":5126,\"count\":";
        // Triangles are written without indices, three vertices each: 10 triangles count 30.
        Json::AppendInteger(out, static_cast<long long>(mesh.triangles) * 3);
        out += ",\"type\":\"VEC3\"";
        // glTF requires the bounds for positions, not for normals.
        if (attribute == 0) {
          out += ",\"min\":[";
          for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0) out += ',';
            Json::AppendNumber(out, mesh.min[i]);
          }
          out += "],\"max\":[";
          for (std::size_t i = 0; i < 3; ++i) {
            if (i > 0) out += ',';
            Json::AppendNumber(out, mesh.max[i]);
          }
          out += ']';
        }
        out += '}';
      }
    }
    out += "],\"bufferViews\":[";
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      if (m > 0) out += ',';
      out += "{\"buffer\":0,\"byteOffset\":";
      Json::AppendInteger(out, static_cast<long long>(meshes[m].byteOffset));
      out += ",\"byteLength\":";
      Json::AppendInteger(out, static_cast<long long>(meshes[m].ByteLength()));
      // A vertex is six floats, 24 bytes; 34962 marks the view as vertex data.
      out += ",\"byteStride\":24,\"target\":34962}";
    }
    out += "],\"buffers\":[{\"byteLength\":";
    Json::AppendInteger(out, static_cast<long long>(geometry.BufferBytes()));
    m_report.meshes = static_cast<int>(used.size());
  }

  // Writes the materials in table order, so a mesh's material number is the position here. The
  // name comes from the colour entry at the same index.
  void WriteMaterials() {
    const std::vector<std::array<double, 4>>& materials = m_meshTable.Materials();
    if (materials.empty()) return;
    std::string& out = m_sink.Text();
    out += ",\"materials\":[";
    for (std::size_t m = 0; m < materials.size(); ++m) {
      if (m > 0) out += ',';
      const std::array<double, 4>& colour = m_meshTable.Colours()[m];
      char name[16];
      // Clamps to 0 to 1 and rounds to a byte, so 0.5 gives 128, shown as 80. The clamp keeps each
      // channel to two digits, so the name fits its array.
      auto channel = [](double value) { return static_cast<unsigned>(std::lround(std::fmin(1.0, std::fmax(0.0, value)) * 255.0)); };
      std::snprintf(name, sizeof name, "#%02X%02X%02X", channel(colour[0]), channel(colour[1]), channel(colour[2]));
      out += "{\"name\":\"";
      out += name;
      out += "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[";
      for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) out += ',';
        Json::AppendNumber(out, materials[m][i]);
      }
      out += "],\"metallicFactor\":0,\"roughnessFactor\":0.6}";
      // Without this mode viewers ignore an alpha below 1, as opaque is the default.
      if (materials[m][3] < 1.0) out += ",\"alphaMode\":\"BLEND\"";
      out += '}';
    }
    out += ']';
  }

  const Tree& m_tree;
  const TORVEBOMGltfSettings& m_settings;
  TORVEBOMGltfReport& m_report;
  TORVEBOMGltfSink& m_sink;
  double m_metres = 0.001;
  TORVEBOMGltfMeshTable m_meshTable;
};

// Low byte first on any host, as GLB requires.
void PutU32(unsigned char* bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Runs the steps in their required order: number, refuse, open, scan, write JSON, write data.
// `path` is what gets opened, while `shown` appears in messages. Each failure sets the report's
// error before returning false.
bool WriteFile(const Tree& tree, const std::string& path, const std::string& shown, const TORVEBOMGltfSettings& settings,
               TORVEBOMGltfReport& report) {
  const int first = settings.up == TORVEBOMGltfUp::kZ ? 1 : 0;
  const Numbering numbering = Number(tree, settings, first, report);
  if (numbering.refusedCount > 0) {
    report.error = Refusal(tree, numbering, shown);
    return false;
  }
  TORVEBOMGltfSink sink(path);
  if (sink.Failed()) {
    report.error = "cannot write " + shown + ": the file cannot be opened";
    return false;
  }
  SceneWriter scene(tree, settings, report, sink);
  TORVEBOMGltfGeometry geometry(settings, scene.Metres());
  // Must precede the JSON, which states vertex counts, bounds, offsets and the buffer size before
  // any vertex is emitted.
  geometry.Scan(tree, numbering.documentUsed, report);
  const bool glb = settings.format == TORVEBOMGltfFormat::kGlb;
  // Rounded up to a multiple of four for the GLB chunk: 10 bytes would take 12.
  const std::uint64_t binBytes = (geometry.BufferBytes() + 3) & ~std::uint64_t{3};
  if (glb) {
    // The total length at byte 8 and the JSON length at byte 12 are still unknown and stay zero
    // until they are patched at the end.
    unsigned char header[20] = {};
    PutU32(header, kGlbMagic);
    PutU32(header + 4, 2);
    PutU32(header + 16, kChunkJson);
    sink.Bytes(header, sizeof header);
  }
  if (!scene.WriteJson(numbering, geometry, shown)) return false;
  std::string error;
  if (!geometry.Meshes().empty()) {
    if (!glb) {
      // Continues the buffer object that WriteMeshes left open, so it starts with a comma.
      sink.Text() += ",\"uri\":\"data:application/octet-stream;base64,";
      if (!geometry.Emit(sink, true, error)) {
        report.error = "cannot write " + shown + ": " + error + "; nothing written";
        return false;
      }
      // Has to come before the closing quote, so that the encoding is complete inside the string.
      sink.EndBase64();
      sink.Text() += '"';
    }
    sink.Text() += "}]";
  }
  sink.Text() += '}';
  // Pads the JSON chunk with spaces, which JSON ignores, to a multiple of four. With 123 bytes
  // written, 103 belong to the JSON, so one space makes it 104. The loop relies on Written
  // counting text that was just appended.
  if (glb) {
    while ((sink.Written() - 20) % 4 != 0) sink.Text() += ' ';
    const std::uint64_t jsonBytes = sink.Written() - 20;
    // Header and JSON, plus eight bytes of chunk header when there is data: JSON of 104 and data
    // of 720 give 852.
    const std::uint64_t total = 20 + jsonBytes + (binBytes > 0 ? 8 + binBytes : 0);
    // GLB lengths are 32 bits wide, so a larger total would be cut off by the casts below.
    if (total > UINT32_MAX) {
      report.error = "cannot write " + shown + ": the scene needs more than the 4 GiB a GLB file holds; write .gltf";
      return false;
    }
    if (binBytes > 0) {
      unsigned char chunk[8];
      PutU32(chunk, static_cast<std::uint32_t>(binBytes));
      PutU32(chunk + 4, kChunkBin);
      sink.Bytes(chunk, sizeof chunk);
      if (!geometry.Emit(sink, false, error)) {
        report.error = "cannot write " + shown + ": " + error + "; nothing written";
        return false;
      }
      const unsigned char zeros[3] = {0, 0, 0};
      // Fills the chunk up to the rounded length stated in its header; often that is nothing.
      sink.Bytes(zeros, static_cast<std::size_t>(binBytes - geometry.BufferBytes()));
    }
    // Going back to fill in the lengths needs an output that can seek, which a pipe cannot.
    if (!sink.PatchU32(8, static_cast<std::uint32_t>(total)) ||
        !sink.PatchU32(12, static_cast<std::uint32_t>(jsonBytes))) {
      report.error = "cannot write " + shown + ": a GLB file is written to a regular file, which can seek";
      return false;
    }
  }
  // Checked because buffered data may fail to reach the disk as late as here.
  if (!sink.Close()) {
    report.error = "cannot write " + shown + ": a write failed (disk full?)";
    return false;
  }
  return true;
}
}  // namespace

// Leaves `format` untouched when neither ending matches.
bool TORVEBOMGltfWriter::FormatFromName(const std::string& path, TORVEBOMGltfFormat& format) {
  if (EndsWithIgnoringCase(path, ".glb")) {
    format = TORVEBOMGltfFormat::kGlb;
    return true;
  }
  if (EndsWithIgnoringCase(path, ".gltf")) {
    format = TORVEBOMGltfFormat::kGltf;
    return true;
  }
  return false;
}

// Reports failure through the returned report, running out of memory included. Its counts can be
// partly filled even when `written` is false.
TORVEBOMGltfReport TORVEBOMGltfWriter::Write(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                             const TORVEBOMGltfSettings& settings) {
  TORVEBOMGltfReport report;
  const std::string& shown = settings.outputName.empty() ? path : settings.outputName;
  try {
    // Checked first, since the scene refers to the root's node.
    if (tree.GetRoot() == Tree::kNone) {
      report.error = "cannot write " + shown + ": the assembly has no root";
      return report;
    }
    report.written = WriteFile(tree, path, shown, settings, report);
  } catch (const std::bad_alloc&) {
    report.error = "cannot write " + shown + ": out of memory";
    report.written = false;
  }
  return report;
}
