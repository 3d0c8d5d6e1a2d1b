// The pictures of `ebom dot` drawn by Graphviz itself: every example in both forms,
// and a generated structure of 2,000 instances.
#include <filesystem>

#include "tests/host/HostTestSupport.h"
#include "tests/host/HostileNames.h"

namespace {

using namespace hosttest;

// Asks the shell whether dot is on the PATH: exit status 0 means found, and the printed location
// is thrown away.
bool GraphvizInstalled() { return std::system("command -v dot > /dev/null 2>&1") == 0; }

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in:
// inside a helper it would end the helper and let the test body run on.
#define REQUIRE_GRAPHVIZ()                                                                              \
  if (!GraphvizInstalled())                                                                             \
  GTEST_SKIP() << "\n*** Graphviz's dot is not installed: the pictures were NOT checked. Install it "    \
                  "with scripts/setup.sh (the Debian package graphviz). ***\n"

// Draws `dotFile` as SVG; the SVG text, or "" when dot failed.
std::string Svg(const ScratchFolder& scratch, const std::string& dotFile) {
  // The SVG lands beside its source, with ".svg" appended. The error file is shared by all calls
  // in one scratch folder and overwritten by the next, so a test has to read it before drawing
  // again. The single quotes keep a path with spaces one shell word.
  const std::string svg = dotFile + ".svg";
  const std::string command = "dot -Tsvg '" + dotFile + "' -o '" + svg + "' 2> '" + scratch / "dot.err" + "'";
  if (std::system(command.c_str()) != 0) return "";
  return ReadBytes(svg);
}

TEST(EbomDotGraphviz, EveryExampleIsAPictureInBothForms) {
  REQUIRE_GRAPHVIZ();
  ScratchFolder scratch;
  int drawn = 0;
  for (const auto& folder : std::filesystem::directory_iterator(TORVEBOM_EXAMPLES)) {
    if (!folder.is_directory()) continue;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      if (file.path().extension() != ".xml") continue;
      // The first entry repeats an option that the command below carries anyway, so it stands for
      // the default form with one edge per pair of boxes.
      for (const char* form : {"--keep-missing", "--instances"}) {
        SCOPED_TRACE(file.path().string() + " " + form);
        const std::string dotFile = scratch / (file.path().stem().string() + form + ".dot");
        Outcome run = Ebom({"dot", "--keep-missing", form, file.path().string()}, dotFile);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string svg = Svg(scratch, dotFile);
        EXPECT_NE(svg.find("<svg"), std::string::npos) << ReadBytes(scratch / "dot.err");
        // A picture of boxes alone would pass the check above; Graphviz puts this class on the
        // group of an edge it has drawn.
        EXPECT_NE(svg.find("class=\"edge\""), std::string::npos);
        ++drawn;
      }
    }
  }
  // Six is three example files in two forms. Without this floor, an examples folder holding no XML
  // would pass with nothing drawn.
  EXPECT_GE(drawn, 6);
}

// 2,000 parts of 50 documents under one root, each with an identifier of its own.
std::string TwoThousandParts(const ScratchFolder& scratch) {
  std::string text = "<E-BOM>\n<Document Name=\"Plant\" Identifier=\"plant\" FilePath=\"plant.asm\">\n<Structure>\n"
                     "<Root Name=\"Plant\" Identifier=\"Plant\" Unit=\"MILLIMETER\">\n";
  // Child i links to document i % 50, so P0, P50, P100 and so on share D0, and a document gets
  // 2000 / 50 = 40 instances.
  for (int i = 0; i < 2000; ++i)
    text += "<Child Name=\"P" + std::to_string(i) + "\"><RefLink Id=\"D" + std::to_string(i % 50) + "\"/></Child>\n";
  text += "</Root>\n</Structure>\n</Document>\n";
  for (int d = 0; d < 50; ++d)
    text += "<Document Name=\"D" + std::to_string(d) + "\" Identifier=\"D" + std::to_string(d) + "\" FilePath=\"d" +
            std::to_string(d) + ".prt\"/>\n";
  return scratch.Write("parts.xml", text + "</E-BOM>\n");
}

TEST(EbomDotGraphviz, TwoThousandInstancesAreFiftyCountedEdges) {
  ScratchFolder scratch;
  const std::string file = TwoThousandParts(scratch);
  Outcome pairs = Ebom({"dot", "--keep-missing", file}, scratch / "pairs.dot");
  ASSERT_EQ(pairs.code, 0) << pairs.err;
  EXPECT_EQ(pairs.err, "");
  const std::string text = ReadBytes(scratch / "pairs.dot");
  std::size_t edges = 0;
  // The search position moves one past each hit; without that step find would return the same
  // arrow again and the loop would not end.
  for (std::size_t at = 0; (at = text.find(" -> ", at)) != std::string::npos; ++at) ++edges;
  EXPECT_EQ(edges, 50u);
  EXPECT_NE(text.find("d0 -> d1 [label=\"40\u00d7\"];"), std::string::npos);

  // One edge per instance is past what a picture shows: the hint names --depth (not when quiet).
  Outcome instances = Ebom({"dot", "--keep-missing", "--instances", file}, scratch / "instances.dot");
  ASSERT_EQ(instances.code, 0);
  // The children have 2,000 different names, so no two edges share a label and none are merged,
  // unlike the repeated Bolt.2 in the writer's own tests.
  EXPECT_EQ(instances.err, "ebom: the picture has 2000 edges, more than Graphviz draws readably (about 300); "
                           "--depth N draws the first N levels only\n");
  EXPECT_EQ(Ebom({"dot", "-q", "--keep-missing", "--instances", file}, scratch / "quiet.dot").err, "");

  // Placed this late so that the checks of the text above also run where Graphviz is absent.
  REQUIRE_GRAPHVIZ();
  EXPECT_NE(Svg(scratch, scratch / "pairs.dot").find("<svg"), std::string::npos);
}

TEST(EbomDotGraphviz, HostileNamesGiveAPictureAndLongLabelsAreShortenedAndSaidSo) {
  REQUIRE_GRAPHVIZ();
  ScratchFolder scratch;
  const std::string file = HostileNamesFile(scratch);
  for (const char* form : {"--keep-missing", "--instances"}) {
    SCOPED_TRACE(form);
    // Dropping the two leading dashes gives file names such as "instances.dot".
    const std::string dotFile = scratch / (std::string(form).substr(2) + ".dot");
    Outcome run = Ebom({"dot", form, file}, dotFile);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("label(s) longer than Graphviz takes (16,384 bytes) are shortened"), std::string::npos)
        << run.err;
    const std::string dot = ReadBytes(dotFile);
    // One of the names is about a megabyte long, so a file this small shows that the label was cut
    // in the text itself, before Graphviz read it.
    EXPECT_LT(dot.size(), 200000u);
    EXPECT_NE(dot.find("\xE2\x80\xA6 (shortened)"), std::string::npos);
    const std::string svg = Svg(scratch, dotFile);
    EXPECT_NE(svg.find("<svg"), std::string::npos) << ReadBytes(scratch / "dot.err");
    // Names are text in the picture, never markup.
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_EQ(svg.find("<img"), std::string::npos);
  }
}

}  // namespace
