// ebom dot as a person runs it: a graph of documents and instances.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "tests/host/HostTestSupport.h"

namespace {

using namespace hosttest;

const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

TEST(EbomDot, IsAGraphOfDocumentsAndInstances) {
  Outcome run = Ebom({"dot", "--instances", kMachine});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "digraph \"Drive Unit\" {");
  EXPECT_EQ(lines.back(), "}");
  // Every edge runs between boxes declared before it, and every instance is an edge.
  std::set<std::string> boxes;
  std::set<std::string> labels;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) {
      if (line.find("[label=") != std::string::npos) boxes.insert(line.substr(2, line.find(' ', 2) - 2));
      continue;
    }
    EXPECT_EQ(boxes.count(line.substr(2, arrow - 2)), 1u) << line;
    EXPECT_EQ(boxes.count(line.substr(arrow + 4, line.find(' ', arrow + 4) - arrow - 4)), 1u) << line;
    std::size_t label = line.find("[label=\"") + 8;
    labels.insert(line.substr(label, line.find('"', label) - label));
  }
  EXPECT_EQ(labels, (std::set<std::string>{"Motor.1", "Gearbox.1", "Housing.1", "InputShaft.1", "Bearing.1",
                                           "Bearing.2", "Cover.1", "SightGlass.1", "Guard.1", "Sensor.1",
                                           "Encoder.1", "CableGland.1"}));
  // By default the two bearings of the gearbox are one edge.
  Outcome pairs = Ebom({"dot", kMachine});
  ASSERT_EQ(pairs.code, 0) << pairs.err;
  EXPECT_NE(pairs.out.find(" [label=\"2\u00d7\\nBearing.1, Bearing.2\"];\n"), std::string::npos) << pairs.out;
  EXPECT_EQ(pairs.err, "");
}

}  // namespace
