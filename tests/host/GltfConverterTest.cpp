/*
 * Runs ebom convert with glTF output on copies of the example assemblies and compares exit codes,
 * stderr and the written files. Each test copies an example folder into a scratch folder first,
 * because relative part paths must still resolve there and the output is written beside the input.
 * Where leftovers matter, the folder's entries are counted after all inputs are in place and again
 * after the run. The STEP and broken mesh tests convert twice and hold one result against the
 * other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "HostTestSupport.h"

namespace {
using hosttest::Ebom;
using hosttest::Outcome;
using hosttest::ReadBytes;
using torvtest::ScratchFolder;

// Counts the direct entries of a folder, without going into subfolders. The empty braces make a
// default directory_iterator, which is the end of the range.
std::size_t Entries(const std::string& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(EbomConvertGltf, WritesTheSceneAndSaysOnceWhatItLeavesOut) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/machine", "machine");
  // Counted after the copy and before the first run, so the difference later is what convert
  // itself left behind.
  const std::size_t before = Entries(folder);
  Outcome glb = Ebom({"convert", folder + "/machine.xml", folder + "/machine.glb"});
  ASSERT_EQ(glb.code, 0) << glb.err;
  EXPECT_EQ(glb.out, "");
  // The whole of stderr is compared: each kind of loss is summed up in one line with its count,
  // not reported per instance.
  EXPECT_EQ(glb.err,
            "10 placed documents have no geometry in the scene (only readable STL files give meshes); their "
            "instances are empty nodes\n"
            "1 suppressed instance (with what is below them) left out of the scene; --keep-suppressed keeps "
            "them\n"
            "the file's header record is not carried into the glTF scene\n");
  EXPECT_EQ(ReadBytes(folder + "/machine.glb").substr(0, 4), "glTF");
  EXPECT_EQ(Entries(folder), before + 1) << "no temporary file is left";

  // The output is named .json, so --to has to give the format. With -q the notes on what is left
  // out are silent, and stderr must be empty.
  Outcome named = Ebom({"convert", "-q", "--to", "gltf", "--keep-suppressed", folder + "/machine.xml", folder + "/scene.json"});
  ASSERT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(ReadBytes(folder + "/scene.json").substr(0, 10), "{\"asset\":{");

  // A pipe or device takes a .gltf as it comes; a GLB, whose lengths come last, is refused.
  Outcome device = Ebom({"convert", "-q", "--to", "gltf", folder + "/machine.xml", "/dev/null"});
  EXPECT_EQ(device.code, 0) << device.err;
  Outcome glbDevice = Ebom({"convert", "-q", "--to", "glb", folder + "/machine.xml", "/dev/null"});
  EXPECT_EQ(glbDevice.code, 2);
  // rfind with position 0 can match at the start alone, so this tests for a prefix without
  // searching the rest of the text.
  EXPECT_EQ(glbDevice.err.rfind("ebom: refusing to write /dev/null: a GLB file has its lengths written last", 0), 0u)
      << glbDevice.err;
}

// STEP carries no suppression, so both keep the suppressed instance.
TEST(EbomConvertGltf, WritesTheSceneOfAStepFileAsOfItsEbomFile) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/machine", "machine");
  // The STEP file is made from the same XML that is converted directly below, so both scenes
  // describe one assembly and can be compared node by node.
  ASSERT_EQ(Ebom({"convert", "-q", folder + "/machine.xml", folder + "/machine.stp"}).code, 0);
  Outcome fromStep = Ebom({"convert", "-q", "--keep-suppressed", folder + "/machine.stp", folder + "/from_step.gltf"});
  ASSERT_EQ(fromStep.code, 0) << fromStep.err;
  Outcome fromXml = Ebom({"convert", "-q", "--keep-suppressed", folder + "/machine.xml", folder + "/from_xml.gltf"});
  ASSERT_EQ(fromXml.code, 0) << fromXml.err;
  const nlohmann::json step = nlohmann::json::parse(ReadBytes(folder + "/from_step.gltf"));
  const nlohmann::json xml = nlohmann::json::parse(ReadBytes(folder + "/from_xml.gltf"));
  // An assertion, not an expectation, because the loop indexes both node lists with the same i.
  ASSERT_EQ(step["nodes"].size(), xml["nodes"].size());
  for (std::size_t i = 0; i < xml["nodes"].size(); ++i) {
    EXPECT_EQ(step["nodes"][i]["name"], xml["nodes"][i]["name"]) << i;
    // A node may have no matrix; value() then gives null, so two nodes without one compare equal
    // and a matrix on one side alone is a difference. Numbers are compared exactly, with no
    // tolerance.
    EXPECT_EQ(step["nodes"][i].value("matrix", nlohmann::json()), xml["nodes"][i].value("matrix", nlohmann::json())) << i;
  }
}

TEST(EbomConvertGltf, RefusesAShearedPlacementAndWritesNothing) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  std::filesystem::copy_file(TORVEBOM_TEST_DATA "/host/gltf/sheared_placement.xml", folder + "/sheared.xml");
  // The sheared input is already in the folder and part of this count. An equal count after the
  // refusal therefore means that neither an output nor a temporary file stayed.
  const std::size_t before = Entries(folder);
  Outcome refused = Ebom({"convert", folder + "/sheared.xml", folder + "/out.glb"});
  // The input could be read but not expressed in glTF, which gives exit code 1; the refused device
  // above gives 2.
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "ebom: cannot write " + folder +
                             "/out.glb: glTF cannot hold the placement of 1 instance (sheared, collapsed or not finite: "
                             "check T201 to T203): Bracket/Plate.1; nothing written\n");
  EXPECT_EQ(Entries(folder), before);
}

TEST(EbomConvertGltf, ABadGeometryFileIsOneLineAndTheStructureIsStillWritten) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket_mesh", "bracket_mesh");
  // The intact run comes first, as the size to compare with and as proof that the geometry note
  // below comes from the damage.
  Outcome whole = Ebom({"convert", folder + "/bracket_mesh.xml", folder + "/whole.glb"});
  ASSERT_EQ(whole.code, 0) << whole.err;
  EXPECT_EQ(whole.err, "the file's header record is not carried into the glTF scene\n");

  // The bytes must be in memory before the next line, which empties the same file as it opens it.
  // The stream there is a temporary, so it is flushed and closed before convert reads the file.
  const std::string bolt = ReadBytes(folder + "/parts/bolt_m8x30.stl");
  std::ofstream(folder + "/parts/bolt_m8x30.stl", std::ios::binary | std::ios::trunc) << bolt.substr(0, 200);
  Outcome broken = Ebom({"convert", folder + "/bracket_mesh.xml", folder + "/broken.glb"});
  ASSERT_EQ(broken.code, 0) << broken.err;
  // A binary STL file has 84 bytes before its triangles and 50 for each one: 84 + 88 * 50 = 4484,
  // against the 200 bytes that were kept.
  EXPECT_EQ(broken.err,
            "geometry not read: parts/bolt_m8x30.stl: truncated: its header promises 88 triangles (4484 bytes), "
            "the file has 200 bytes; its instances stay empty\n"
            "1 placed document has no geometry in the scene (only readable STL files give meshes); their "
            "instances are empty nodes\n"
            "the file's header record is not carried into the glTF scene\n");
  // The structure is written in both runs, so the smaller file shows that the bolt's mesh is what
  // was left out.
  EXPECT_LT(ReadBytes(folder + "/broken.glb").size(), ReadBytes(folder + "/whole.glb").size());
}

}  // namespace
