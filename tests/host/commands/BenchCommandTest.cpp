// ebom bench as a person runs it: the figures of one file.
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

// Times and memory differ from run to run, so they get lower bounds, while the counts of the
// bracket are exact.
TEST(EbomBench, MeasuresOneFileInJson) {
  Outcome run = Ebom({"bench", "--json", kBracket});
  ASSERT_EQ(run.code, 0) << run.err;
  nlohmann::json figures = nlohmann::json::parse(run.out);
  EXPECT_EQ(figures["file"], kBracket);
  EXPECT_EQ(figures["instances"], 4);
  EXPECT_EQ(figures["documents"], 4);
  EXPECT_GT(figures["bytes"].get<long long>(), 3000);
  // A peak can only stay or rise, so the later reading is never below the one taken before. They
  // may be equal, hence GE.
  EXPECT_GE(figures["peakBytes"].get<long long>(), figures["peakBytesBefore"].get<long long>());
  // A step may be too short for the clock, so 0.0 passes; a step absent from the report fails.
  for (const char* step : {"header", "load", "import", "release", "total"})
    EXPECT_GE(figures["seconds"][step].get<double>(), 0.0) << step;
  Outcome text = Ebom({"bench", kBracket});
  EXPECT_EQ(text.code, 0);
  // A file of a few thousand bytes rounds to 0.0 MB.
  EXPECT_EQ(Lines(text.out)[0], kBracket + ": 0.0 MB, 4 instances, 4 documents, 3 references");
}

}  // namespace
