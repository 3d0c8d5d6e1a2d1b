// E-BOM -> STEP -> E-BOM through `ebom convert` for every example: `ebom json` of the
// STEP file, and of the E-BOM file written back from it, give the example's tree in
// everything STEP's product structure carries (names, identifiers, placements,
// documents and their paths, property sets with their types, configurations, RefLink
// ids, PID, PName and GUID, an instance without a Position); only what the writer says
// it leaves out differs.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "StepHostRun.h"
#include "tests/support/TestFiles.h"

namespace {
using nlohmann::json;
using steptest::Ebom;

// What the STEP file does not carry, which its warning names.
void DropUncarried(json& model, bool missingFlags) {
  model.erase("file");
  model.erase("references");
  for (json& node : model["nodes"])
    for (const char* key : {"color", "layer", "visible", "suppressed", "reference"}) node.erase(key);
  if (missingFlags) {
    for (json& document : model["documents"]) document.erase("missing");
    for (json& node : model["nodes"]) node.erase("missing");
  }
}

// Differences as lines; numbers equal within 1e-12 (a placement's y axis is computed
// from its x and z axes).
void Differ(const json& a, const json& b, const std::string& where, std::vector<std::string>& lines) {
  struct Item {
    const json* a;
    const json* b;
    std::string where;
  };
  std::vector<Item> stack{{&a, &b, where}};
  while (!stack.empty() && lines.size() < 20) {
    Item item = stack.back();
    stack.pop_back();
    if (item.a->is_number() && item.b->is_number()) {
      if (!(std::fabs(item.a->get<double>() - item.b->get<double>()) <= 1e-12))
        lines.push_back(item.where + ": " + item.a->dump() + " / " + item.b->dump());
      continue;
    }
    if (item.a->type() != item.b->type() || item.a->size() != item.b->size()) {
      lines.push_back(item.where + ": " + item.a->dump().substr(0, 200) + " / " + item.b->dump().substr(0, 200));
      continue;
    }
    if (item.a->is_object()) {
      for (auto it = item.a->begin(); it != item.a->end(); ++it) {
        if (!item.b->contains(it.key())) {
          lines.push_back(item.where + "." + it.key() + ": missing");
          continue;
        }
        stack.push_back({&it.value(), &(*item.b)[it.key()], item.where + "." + it.key()});
      }
    } else if (item.a->is_array()) {
      for (std::size_t i = 0; i < item.a->size(); ++i)
        stack.push_back({&(*item.a)[i], &(*item.b)[i], item.where + "[" + std::to_string(i) + "]"});
    } else if (*item.a != *item.b) {
      lines.push_back(item.where + ": " + item.a->dump() + " / " + item.b->dump());
    }
  }
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

json Model(const std::vector<std::string>& arguments) {
  const steptest::Run run = Ebom(arguments);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return json::parse(run.out, nullptr, false);
}

class Examples : public ::testing::TestWithParam<const char*> {};

TEST_P(Examples, ComeBackWholeInWhatStepCarries) {
  torvtest::ScratchFolder scratch("torvebom-step-round");
  const std::string xml = std::string(TORVEBOM_TEST_DATA "/") + GetParam();
  const std::string step = scratch.File("model.stp");
  const std::string back = scratch.File("back.xml");
  steptest::Run run = Ebom({"convert", "--keep-paths", xml, step});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  run = Ebom({"convert", "--keep-paths", step, back});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // What the E-BOM writer itself carries is the measure of the file written back.
  const std::string direct = scratch.File("direct.xml");
  run = Ebom({"convert", "-q", "--keep-paths", xml, direct});
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  json original = Model({"json", xml});
  json read = Model({"json", step});
  json written = Model({"json", "--keep-missing", back});
  json rewritten = Model({"json", "--keep-missing", direct});
  ASSERT_FALSE(original.is_discarded() || read.is_discarded() || written.is_discarded() || rewritten.is_discarded());
  DropUncarried(original, false);
  DropUncarried(read, false);
  std::vector<std::string> lines;
  Differ(original, read, "step", lines);
  EXPECT_TRUE(lines.empty()) << Lines(lines);
  // The components' files are not beside the scratch files: only their flags may differ.
  DropUncarried(rewritten, true);
  DropUncarried(written, true);
  lines.clear();
  Differ(rewritten, written, "back", lines);
  EXPECT_TRUE(lines.empty()) << Lines(lines);
}

// Every example, and a file with identity attributes and an instance without a Position.
INSTANTIATE_TEST_SUITE_P(All, Examples,
                         ::testing::Values("../../examples/bracket/bracket.xml", "../../examples/machine/machine.xml",
                                           "../../examples/building/building.xml", "reader/identity_attributes.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name(info.param);
                           name = name.substr(name.rfind('/') + 1);
                           return name.substr(0, name.find('.'));
                         });

TEST(StepConvert, RebasesRelativePathsToTheOutputsFolder) {
  torvtest::ScratchFolder scratch("torvebom-step-rebase");
  const std::string folder = scratch.File("out");
  const steptest::Run made = Ebom({"convert", "-q", TORVEBOM_TEST_DATA "/../../examples/bracket/bracket.xml",
                                   scratch.File("bracket.stp")});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const std::string text = torvtest::ReadBytes(scratch.File("bracket.stp"));
  // The scratch folder is not below the examples: the path climbs out of it.
  const json model = Model({"json", scratch.File("bracket.stp")});
  const std::string plate = model["documents"][1]["filePath"];
  EXPECT_NE(plate.find("examples/bracket/parts/plate.prt"), std::string::npos) << plate;
  EXPECT_EQ(plate.rfind("../", 0), 0u) << plate;
  EXPECT_NE(text.find("DOCUMENT_FILE('" + plate + "'"), std::string::npos);
  EXPECT_NE(text.find("FILE_NAME('bracket.stp'"), std::string::npos);
  EXPECT_NE(text.find("'TORVEBOMBase/ebom'"), std::string::npos);
  EXPECT_NE(text.find("AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF"), std::string::npos);
}

TEST(StepConvert, WritesAp214WhenAskedAndByNameWithTo) {
  torvtest::ScratchFolder scratch("torvebom-step-schema");
  const std::string out = scratch.File("bracket.out");
  const steptest::Run run = Ebom({"convert", "-q", "--to", "step", "--schema", "AP214",
                                  TORVEBOM_TEST_DATA "/../../examples/bracket/bracket.xml", out});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string text = torvtest::ReadBytes(out);
  EXPECT_EQ(text.rfind("ISO-10303-21;\n", 0), 0u);
  EXPECT_NE(text.find("AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }"), std::string::npos);
  EXPECT_NE(text.find("APPLICATION_CONTEXT('automotive design')"), std::string::npos);
}

TEST(StepConvert, SaysOnceWhatStepCannotCarry) {
  torvtest::ScratchFolder scratch("torvebom-step-lost");
  const steptest::Run run =
      Ebom({"convert", TORVEBOM_TEST_DATA "/../../examples/machine/machine.xml", scratch.File("machine.stp")});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "ebom: warning: " + scratch.File("machine.stp") +
                ": STEP's product structure cannot carry 1 hidden instance, 1 suppressed instance, 12 layers, 5 "
                "colours, 11 references with their shapes; they are not written\n");
}

}  // namespace
