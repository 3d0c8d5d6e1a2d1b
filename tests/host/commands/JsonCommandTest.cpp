// ebom json as a person runs it: JSON of the whole model that other tools read, with
// and without the findings.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

// TORVEBOM_EXAMPLES is a string literal macro, so the compiler joins it with the path after it.
// The examples are read where they lie, so no test here may write beside them.
const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

// The output is parsed once and its cross references are followed: node to child and back, and
// node to document. A dangling or shifted index fails here even when the text is valid JSON.
TEST(EbomJson, IsValidJsonOfTheWholeModel) {
  Outcome run = Ebom({"json", kBuilding});
  ASSERT_EQ(run.code, 0) << run.err;
  nlohmann::json model = nlohmann::json::parse(run.out);
  EXPECT_EQ(model["file"], kBuilding);
  EXPECT_EQ(model["unit"], "METER");
  const nlohmann::json& nodes = model["nodes"];
  ASSERT_GT(nodes.size(), 5u);
  EXPECT_EQ(model["root"], 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i]["index"], i);
    // The link is checked from both ends: a child listed under node i has to name i as its parent.
    // A child index that is not a number makes get throw, which also fails the test.
    for (const nlohmann::json& child : nodes[i]["children"]) EXPECT_EQ(nodes[child.get<std::size_t>()]["parent"], i);
    if (!nodes[i]["document"].is_null()) {
      EXPECT_LT(nodes[i]["document"].get<std::size_t>(), model["documents"].size());
    }
  }
  // The flag proves that the loop met a DoorSingle document. Without it a model that lost the door
  // would skip every check below and still pass.
  bool door = false;
  for (const nlohmann::json& document : model["documents"]) {
    if (document["name"] != "DoorSingle") continue;
    door = true;
    EXPECT_EQ(document["bimPropertySets"][0]["name"], "EntityType");
    EXPECT_EQ(document["bimPropertySets"][0]["params"][0],
              (nlohmann::json{{"name", "MainType"}, {"value", "Door"}, {"valueType", 1}}));
  }
  EXPECT_TRUE(door);

  Outcome inches = Ebom({"json", "--unit", "in", kBracket});
  nlohmann::json bracket = nlohmann::json::parse(inches.out);
  EXPECT_EQ(bracket["unit"], "INCH");
  EXPECT_EQ(bracket["fileUnit"], "MILLIMETER");
  // The bracket file is in millimetres, so an x of 100 becomes 100 / 25.4, about 3.937 inches.
  EXPECT_DOUBLE_EQ(bracket["nodes"][3]["transform"]["translation"][0].get<double>(), 100.0 / 25.4);
}

TEST(EbomJson, FindingsListWhenAskedFor) {
  Outcome plain = Ebom({"json", kMachine});
  ASSERT_EQ(plain.code, 0);
  EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("findings"));
  Outcome asked = Ebom({"json", "--findings", "--drop-missing", kMachine});
  ASSERT_EQ(asked.code, 0) << asked.err;
  const nlohmann::json model = nlohmann::json::parse(asked.out);
  // The model is the default reading, without the dropped instances; the findings
  // say why they went.
  EXPECT_EQ(model["nodes"].size() + 2, nlohmann::json::parse(plain.out)["nodes"].size());
  // The count is asserted, not just expected, because the model is const and indexing a const
  // array past its end is undefined.
  ASSERT_EQ(model["findings"].size(), 3u);
  EXPECT_EQ(model["findings"][1]["code"], "L102");
  EXPECT_EQ(model["findings"][2]["path"], nullptr);
  Outcome kept = Ebom({"json", "--findings", kMachine});
  EXPECT_EQ(nlohmann::json::parse(kept.out)["findings"][0]["code"], "L103");
  // The kept instances say why their component is missing.
  std::vector<std::pair<std::string, nlohmann::json>> marks;
  // The parsed value needs a name: a range loop over the nodes of a temporary would run on after
  // the temporary is destroyed.
  const nlohmann::json read = nlohmann::json::parse(plain.out);
  for (const nlohmann::json& node : read["nodes"])
    if (!node["missing"].is_null()) marks.emplace_back(node["name"], node["missing"]);
  EXPECT_EQ(marks, (std::vector<std::pair<std::string, nlohmann::json>>{{"Encoder.1", "marked missing"},
                                                                          {"CableGland.1", "file not found"}}));
}

// The findings come from one reading that keeps missing components; the model beside
// them is still exactly what the reading asked for gives, missing ones dropped or kept.
TEST(EbomJson, FindingsLeaveTheModelAsWithoutThem) {
  const std::string files[] = {TORVEBOM_TEST_DATA "/host/pruning_cases.xml", TORVEBOM_TEST_DATA "/bom/press.xml",
                               TORVEBOM_TEST_DATA "/reader/complete_model.xml", kMachine};
  for (const std::string& file : files) {
    for (const bool keep : {false, true}) {
      std::vector<std::string> words{"json", file};
      if (keep) words.push_back("--keep-missing");
      Outcome plain = Ebom(words);
      // The same words are used again with one more option, so any difference between the two runs
      // comes from --findings alone.
      words.push_back("--findings");
      Outcome asked = Ebom(words);
      ASSERT_EQ(asked.code, 0) << file << asked.err;
      EXPECT_EQ(asked.err, plain.err) << file;
      nlohmann::json model = nlohmann::json::parse(asked.out);
      // If the key were absent, this lookup would insert a null, and a null counts as empty, so a
      // missing list fails as well as an empty one.
      EXPECT_FALSE(model["findings"].empty()) << file;
      // Only the extra member is taken out; what is left has to equal the plain model value for
      // value.
      model.erase("findings");
      EXPECT_EQ(model, nlohmann::json::parse(plain.out)) << file << (keep ? " --keep-missing" : "");
    }
  }
}

}  // namespace
