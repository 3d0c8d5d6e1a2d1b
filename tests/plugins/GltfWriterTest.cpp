/*
 * Builds small assembly trees in memory, writes them as glTF or GLB into one folder per test
 * process, and checks the returned report together with the bytes on disk. Text output is parsed
 * strictly, so malformed JSON fails a test by an exception. With the default up axis the writer
 * puts one extra node in front, so tree node i becomes glTF node i + 1 as long as no earlier node
 * is left out; the expected indices rest on this. File names are reused, and a later write
 * replaces the earlier result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/gltf/TORVEBOMGltfWriter.h"

namespace {
using Json = nlohmann::json;

// The folder is made on the first call and kept for the life of the process; the process id in its
// name keeps test processes running side by side apart.
std::string Folder() {
  static const std::string folder = [] {
    std::string made = ::testing::TempDir() + "gltf_writer_" + std::to_string(::getpid());
    ::mkdir(made.c_str(), 0700);
    return made;
  }();
  return folder;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Index 9 of the transform is the x of the translation, in the tree's own unit.
TORVEBOMAssemblyNode Node(const char16_t* name, double x = 0.0) {
  TORVEBOMAssemblyNode node;
  node.name = TORVString(name);
  node.identifier = TORVString(name);
  node.transform[9] = x;
  return node;
}

// Root "Top" in millimetres with one document "Part" (file `file`) placed by `children` instances.
TORVEBOMAssemblyTree Tree(int children, const std::string& file = "part.prt") {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyDocument part;
  part.name = TORVString(u"Part");
  part.filePath = TORVString(file.data(), file.size(), "UTF-8");
  const int document = tree.AddDocument(part);
  tree.AddNode(TORVEBOMAssemblyTree::kNone, Node(u"Top"));
  for (int i = 0; i < children; ++i) {
    // Child i stands i metres along x. The children share one name, which gives the refusal test
    // below its duplicate paths.
    TORVEBOMAssemblyNode child = Node(u"Part.1", 1000.0 * i);
    child.document = document;
    tree.AddNode(0, child);
  }
  return tree;
}

Json WriteGltf(const TORVEBOMAssemblyTree& tree, TORVEBOMGltfReport& report, TORVEBOMGltfSettings settings = {}) {
  settings.format = TORVEBOMGltfFormat::kGltf;
  const std::string path = Folder() + "/scene.gltf";
  report = TORVEBOMGltfWriter::Write(tree, path, settings);
  EXPECT_TRUE(report.written) << report.error;
  return Json::parse(Slurp(path));  // strict: throws on any invalid text
}

TEST(GltfWriter, WritesANodePerInstanceInMetresUnderAZUpRoot) {
  TORVEBOMAssemblyTree tree = Tree(3);
  tree.GetNode(1)->visible = false;
  // A suppressed node is not written, so tree node 3 lands on glTF node 3: the up node, Top, node
  // 1 and node 3 make the four counted below.
  tree.GetNode(2)->suppressed = true;
  tree.GetNode(3)->layer = 4;
  tree.GetNode(3)->configName = TORVString(u"L=180");
  tree.GetNode(3)->guid = TORVString(u"3f2b-77");
  tree.GetNode(3)->pid = TORVString(u"12");
  tree.GetNode(3)->missing = TORVEBOMInstanceMissing::FileNotFound;
  TORVEBOMAssemblyPropertySets* sets = tree.EditNodePropertySets(3);
  const int set = sets->AddSet(TORVEBOMPropertySetKind::Ordinary, TORVString(u"Data"));
  // Types 2, 3 and 4 become JSON integers, reals and booleans, but only where the text fits. A
  // decimal comma, an integer beyond the signed 64-bit range and a yes/no value that is neither
  // stay strings, so their text survives unchanged.
  const std::pair<const char16_t*, int> values[] = {{u"25", 2}, {u"0.75", 3}, {u"YES", 4}, {u"2024-05-14", 5},
                                                    {u"1,5", 3}, {u"12345678901234567890", 2}, {u"maybe", 4}};
  for (const auto& [value, type] : values)
    sets->AddParam(TORVEBOMPropertySetKind::Ordinary, set, {{}, TORVString(u"P"), TORVString(value), type});

  TORVEBOMGltfReport report;
  const Json scene = WriteGltf(tree, report);
  EXPECT_EQ(report.nodes, 4);
  EXPECT_EQ(report.suppressedLeftOut, 1);
  EXPECT_EQ(report.documentsWithoutGeometry, 1);
  const Json& nodes = scene["nodes"];
  ASSERT_EQ(nodes.size(), 4u);
  // Column-major, as glTF demands: the third column (0, 1, 0) sends the tree's z to glTF's y, and
  // the second (0, 0, -1) sends y to -z.
  EXPECT_EQ(nodes[0]["matrix"], Json::parse("[1,0,0,0,0,0,-1,0,0,1,0,0,0,0,0,1]"));
  EXPECT_EQ(nodes[1]["name"], "Top");
  EXPECT_EQ(nodes[1]["children"], Json::parse("[2,3]"));
  EXPECT_EQ(nodes[2]["extensions"]["KHR_node_visibility"]["visible"], false);
  EXPECT_EQ(scene["extensionsUsed"], Json::parse(R"(["KHR_node_visibility"])"));
  EXPECT_EQ(nodes[3]["matrix"][12], 2.0);  // 2000 mm
  const Json& extras = nodes[3]["extras"];
  EXPECT_EQ(extras["layer"], 4);
  EXPECT_EQ(extras["guid"], "3f2b-77");
  EXPECT_EQ(extras["pid"], "12");
  EXPECT_FALSE(extras.contains("pname"));
  EXPECT_EQ(extras["missing"], "file not found");
  EXPECT_EQ(extras["configuration"], "L=180");
  EXPECT_EQ(extras["document"], "Part");
  EXPECT_EQ(extras["file"], "part.prt");
  Json typed = Json::array();
  for (const Json& param : extras["propertySets"][0]["params"]) typed.push_back(param["value"]);
  EXPECT_EQ(typed, Json::parse(R"([25, 0.75, true, "2024-05-14", "1,5", "12345678901234567890", "maybe"])"));
  EXPECT_EQ(scene["scenes"][0]["extras"]["unit"], "MILLIMETER");
}

TEST(GltfWriter, KeepsJsonValidForHostileNames) {
  TORVEBOMAssemblyTree tree = Tree(0);
  // 0xD800 before x and 0xDC00 before a high surrogate have no partner, so each becomes U+FFFD.
  // 0xD83D 0xDD27 is a valid pair: 0x10000 + 0x3D * 0x400 + 0x127 = U+1F527. The last 0 ends the
  // string.
  const char16_t hostile[] = {u'"', u'\\', 0x01, u'\n', 0x7F, 0x2028, 0x2029, 0xD800, u'x', 0xDC00, 0xD83D, 0xDD27, 0};
  tree.GetNode(0)->name = TORVString(hostile);
  TORVEBOMGltfReport report;
  const Json scene = WriteGltf(tree, report);
  EXPECT_EQ(report.replacedTexts, 6);  // scene name, node name and its extras
  EXPECT_EQ(scene["nodes"][1]["name"], "\"\\\x01\n\x7F\u2028\u2029\uFFFDx\uFFFD\U0001F527");
  // Parsing undoes escapes, so whether U+2028 was escaped shows only in the raw bytes; E2 80 A8 is
  // its UTF-8 form.
  const std::string bytes = Slurp(Folder() + "/scene.gltf");
  EXPECT_EQ(bytes.find("\xE2\x80\xA8"), std::string::npos) << "U+2028 is escaped";
  EXPECT_NE(bytes.find("\\u2028"), std::string::npos);
}

TEST(GltfWriter, RefusesPlacementsGltfCannotHoldAndWritesNothing) {
  struct Case {
    const char* what;
    std::size_t at;
    double value;
    bool written;
  };
  // Indices 0 to 8 hold the axes, 9 to 11 the translation. With 0.5 at index 1 the first axis is
  // (1, 0.5, 0), no longer square to (0, 1, 0); 0.0 at index 8 leaves the third axis without
  // length. A mirror is only a negative scale, which glTF can hold.
  const Case cases[] = {{"sheared", 1, 0.5, false},         {"not finite", 10, INFINITY, false},
                        {"not a number", 4, NAN, false},     {"collapsed", 8, 0.0, false},
                        {"mirrored", 8, -1.0, true},          {"uniformly scaled", 0, 1.0, true}};
  for (const Case& c : cases) {
    TORVEBOMAssemblyTree tree = Tree(7);
    for (int node = 1; node <= 7; ++node) tree.GetNode(node)->transform[c.at] = c.value;
    // The table's 1.0 at index 0 changes nothing; the real scale is set here, on all three axes of
    // node 1 alone.
    if (std::string(c.what) == "uniformly scaled")
      for (std::size_t i : {0, 4, 8}) tree.GetNode(1)->transform[i] = 2.5;
    // The file of an earlier case is removed first, so that the stat below tells whether this very
    // call wrote one.
    const std::string path = Folder() + "/refused.glb";
    ::unlink(path.c_str());
    TORVEBOMGltfSettings settings;
    settings.outputName = "OUT.glb";
    const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(tree, path, settings);
    EXPECT_EQ(report.written, c.written) << c.what << ": " << report.error;
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info) == 0, c.written) << c.what;
    if (!c.written) {
      // Seven instances are at fault but five are listed, then "2 more". Siblings of the same name
      // are told apart by [1], [2] and so on, the first staying bare.
      EXPECT_EQ(report.error,
                "cannot write OUT.glb: glTF cannot hold the placement of 7 instances (sheared, collapsed or not "
                "finite: check T201 to T203): Top/Part.1, Top/Part.1[1], Top/Part.1[2], Top/Part.1[3], Top/Part.1[4] and 2 more; nothing "
                "written")
          << c.what;
    }
  }
}

TEST(GltfWriter, WritesAnInstanceWithoutPlacementAtItsParentsOriginAndSaysSo) {
  TORVEBOMAssemblyTree tree = Tree(2);
  // With a position, an all-zero transform would count as collapsed and refuse the whole file;
  // hasPosition = false makes the writer leave the matrix out instead.
  tree.GetNode(2)->transform.fill(0.0);  // a Child without Position, as the reading gives it
  tree.GetNode(2)->hasPosition = false;
  TORVEBOMGltfReport report;
  const Json scene = WriteGltf(tree, report);
  EXPECT_EQ(report.unplacedInstances, 1);
  EXPECT_FALSE(scene["nodes"][3].contains("matrix"));
  EXPECT_EQ(scene["nodes"][3]["extras"]["placement"], "none");
  EXPECT_FALSE(scene["nodes"][2]["extras"].contains("placement"));
}

// The first 20 bytes of a GLB: the 12-byte file header, then the length and type of the JSON
// chunk. Five 32-bit fields leave no padding, so the bytes can be copied straight in on a
// little-endian machine.
struct Glb {
  std::uint32_t magic, version, length, jsonLength, jsonType;
};

TEST(GltfWriter, WritesGlbWithOneMeshPerStlDocumentSharedByItsInstances) {
  std::string stl(80, ' ');
  const std::uint32_t count = 2;
  stl.append(reinterpret_cast<const char*>(&count), 4);
  for (int t = 0; t < 2; ++t) {
    // The normal, then three corners. The third corner's y is 20 in the first triangle and 40 in
    // the second, which gives the 0.04 m in the accessor's max.
    const float values[12] = {0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 20.0f * (t + 1), 0};
    stl.append(reinterpret_cast<const char*>(values), sizeof values);
    stl += std::string(2, '\0');
  }
  Spit(Folder() + "/part.stl", stl);
  TORVEBOMAssemblyTree tree = Tree(2, "part.stl");
  TORVEBOMGltfSettings settings;
  settings.geometryFolder = Folder();
  const std::string path = Folder() + "/scene.glb";
  const TORVEBOMGltfReport report = TORVEBOMGltfWriter::Write(tree, path, settings);
  ASSERT_TRUE(report.written) << report.error;
  EXPECT_EQ(report.meshes, 1);
  EXPECT_EQ(report.documentsWithoutGeometry, 0);
  const std::string bytes = Slurp(path);
  Glb header;
  std::memcpy(&header, bytes.data(), sizeof header);
  EXPECT_EQ(header.magic, 0x46546C67u);
  EXPECT_EQ(header.version, 2u);
  EXPECT_EQ(header.length, bytes.size());
  EXPECT_EQ(header.jsonLength % 4, 0u);
  const Json scene = Json::parse(bytes.substr(20, header.jsonLength));
  EXPECT_EQ(scene["nodes"][2]["mesh"], 0);
  EXPECT_EQ(scene["nodes"][3]["mesh"], 0);
  EXPECT_EQ(scene["accessors"][0]["count"], 6);
  // The expected numbers are rounded to float first, because 0.01 as a double is not the value a
  // float position holds.
  EXPECT_EQ(scene["accessors"][0]["max"], Json::parse("[0.01,0.04,0]").get<std::vector<float>>());
  std::uint32_t binLength = 0;
  std::memcpy(&binLength, bytes.data() + 20 + header.jsonLength, 4);
  // Two triangles of three unshared corners, 24 bytes each: a position and a normal of three
  // floats.
  EXPECT_EQ(binLength, 6u * 24u);
  EXPECT_EQ(scene["buffers"][0]["byteLength"], 6 * 24);
  EXPECT_EQ(bytes.size(), 20u + header.jsonLength + 8u + binLength);
  EXPECT_FALSE(scene.contains("materials"));

  // Colours: a mesh per document and colour, sharing the document's accessors.
  tree.AddNode(0, *tree.GetNode(2));
  // Tree node 1 stays plain, while nodes 2 and 3 get one colour with different alpha, so glTF
  // nodes 2, 3 and 4 need three meshes but two materials.
  tree.GetNode(2)->hasColor = true;
  tree.GetNode(2)->rgba = {1.0, 0.5, 0.0, 0.0};  // no transparency given: opaque
  tree.GetNode(3)->hasColor = true;
  tree.GetNode(3)->rgba = {1.0, 0.5, 0.0, 0.5};
  ASSERT_TRUE(TORVEBOMGltfWriter::Write(tree, path, settings).written);
  const std::string coloured = Slurp(path);
  std::memcpy(&header, coloured.data(), sizeof header);
  const Json withColours = Json::parse(coloured.substr(20, header.jsonLength));
  EXPECT_EQ(withColours["nodes"][2]["mesh"], 0);
  EXPECT_EQ(withColours["nodes"][3]["mesh"], 1);
  EXPECT_EQ(withColours["nodes"][4]["mesh"], 2);
  ASSERT_EQ(withColours["meshes"].size(), 3u);
  for (const Json& mesh : withColours["meshes"])
    EXPECT_EQ(mesh["primitives"][0]["attributes"], Json::parse(R"({"POSITION":0,"NORMAL":1})"));
  EXPECT_FALSE(withColours["meshes"][0]["primitives"][0].contains("material"));
  EXPECT_EQ(withColours["meshes"][2]["primitives"][0]["material"], 1);
  ASSERT_EQ(withColours["materials"].size(), 2u);
  // The name holds sRGB bytes, 0.5 * 255 = 127.5 rounded up to 128, hex 80. The factor is linear:
  // ((0.5 + 0.055) / 1.055)^2.4 = 0.214.
  EXPECT_EQ(withColours["materials"][0]["name"], "#FF8000");
  const Json factor = withColours["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"];
  EXPECT_EQ(factor[0], 1.0);
  EXPECT_NEAR(factor[1].get<double>(), 0.214, 0.001);  // sRGB 0.5 as linear
  EXPECT_EQ(factor[3], 1.0);
  EXPECT_FALSE(withColours["materials"][0].contains("alphaMode"));
  EXPECT_EQ(withColours["materials"][1]["alphaMode"], "BLEND");
}

TEST(GltfWriter, WritesTheStructureWhenAGeometryFileIsBad) {
  // Five promised triangles need 250 bytes, but 60 follow. The explicit length 4 keeps the count's
  // zero bytes, which would otherwise end the string.
  Spit(Folder() + "/broken.stl", std::string(80, ' ') + std::string("\x05\0\0\0", 4) + std::string(60, '\0'));
  ::unlink((Folder() + "/fifo.stl").c_str());
  // Opening a FIFO for reading can block until something writes to it, so the file type has to be
  // checked before any read.
  ASSERT_EQ(::mkfifo((Folder() + "/fifo.stl").c_str(), 0600), 0);
  struct Case {
    const char* file;
    const char* problem;
  };
  const Case cases[] = {{"broken.stl", "broken.stl: truncated: its header promises 5 triangles"},
                        {"fifo.stl", "fifo.stl: is not a regular file"},
                        {"nowhere.stl", "nowhere.stl: cannot be opened"}};
  for (const Case& c : cases) {
    TORVEBOMGltfSettings settings;
    settings.geometryFolder = Folder();
    TORVEBOMGltfReport report;
    const Json scene = WriteGltf(Tree(2, c.file), report, settings);
    EXPECT_EQ(scene["nodes"].size(), 4u) << c.file;
    EXPECT_FALSE(scene.contains("meshes")) << c.file;
    EXPECT_EQ(report.documentsWithoutGeometry, 1) << c.file;
    ASSERT_EQ(report.geometryProblems.size(), 1u) << c.file;
    EXPECT_EQ(report.geometryProblems[0].rfind(c.problem, 0), 0u) << report.geometryProblems[0];
  }
}

TEST(GltfWriter, FlattensDeepChainsBelowTheDepthAsked) {
  TORVEBOMAssemblyTree tree;
  tree.AddNode(TORVEBOMAssemblyTree::kNone, Node(u"Top"));
  const int levels = 100000;  // deep enough that a recursive writer would overflow its stack
  for (int parent = 0; parent < levels; ++parent) tree.AddNode(parent, Node(u"Link", 1.0));
  TORVEBOMGltfSettings settings;
  // With y up no extra root is written, so glTF indices equal tree indices in this test.
  settings.up = TORVEBOMGltfUp::kY;
  TORVEBOMGltfReport report;
  Json scene = WriteGltf(tree, report, settings);
  EXPECT_EQ(scene["nodes"].size(), static_cast<std::size_t>(levels + 1));
  EXPECT_EQ(scene["nodes"][5]["children"], Json::parse("[6]"));

  settings.flattenBelow = 1;
  scene = WriteGltf(tree, report, settings);
  const Json& flat = scene["nodes"];
  // Node 1, at depth 1, takes the remaining 99999 nodes as direct children, each with the combined
  // transform of the links in between.
  ASSERT_EQ(flat[1]["children"].size(), static_cast<std::size_t>(levels - 1));
  EXPECT_EQ(flat[1]["children"][0], 2);
  EXPECT_FALSE(flat[2].contains("children"));
  // Node k (depth k) sits k - 1 mm from its ancestor at depth 1.
  EXPECT_NEAR(flat[1000]["matrix"][12].get<double>(), 0.999, 1e-12);
}

}  // namespace
