// The STEP reader on files written by other systems, through the library and through
// `ebom show`: embedded and external components, several roots, a relationship written
// the other way round, encoded names, comments, geometry skipped, a very long line.
#include <gtest/gtest.h>

#include "StepHostRun.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/step/TORVEBOMStepReader.h"

namespace {

std::string Fixture(const char* name) { return std::string(TORVEBOM_TEST_DATA "/step/") + name; }

// Compares the whole printed tree, so order, indentation, identifiers and placements are checked
// at once.
TEST(StepReader, ReadsTheStructureAnotherSystemWrote) {
  const steptest::Run run = steptest::Ebom({"show", Fixture("other_system_assembly.stp")});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The literals are split after \xBC because a hex escape takes every hex digit that follows: the
  // f of "fstand" would become part of it. After \x9F a space ends the escape, so no split is
  // needed there.
  EXPECT_EQ(run.out,
            "lengths in MILLIMETER\n"
            "Pr\xC3\xBC" "fstand [RIG-1] -> Pr\xC3\xBC" "fstand\n"
            "  Arm.1 [A1] -> Arm \xC3\xBC\xC3\x9F  at 100, 0, 0\n"
            "    Pin.1 [P1] -> Pin  at 0, 0, 25\n"
            "  Arm.2 [A2] -> Arm \xC3\xBC\xC3\x9F  at -100, 0, 50\n"
            "    Pin.1 [P1] -> Pin  at 0, 0, 25\n"
            "  Motor.1 [M1] -> Motor (parts/motor.stp)  at 0, 0, -210  sets: Drive\n");
  EXPECT_EQ(run.errors, "");
}

// Goes through the library for what the printed tree leaves out: rotations, document roles and the
// types of property values.
TEST(StepReader, KeepsPlacementsTypesAndDocumentsOfTheFile) {
  TORVEBOMAssemblyTree tree;
  TORVEBOMStepReadReport report;
  ASSERT_TRUE(TORVEBOMStepReader::Read(Fixture("other_system_assembly.stp"), tree, report)) << report.error;
  // The root, two arms with one pin each and the motor make six. A wrong count stops the test
  // before nodes are looked up.
  ASSERT_EQ(tree.GetNodeCount(), 6);
  EXPECT_EQ(tree.GetDocumentCount(), 4);
  EXPECT_EQ(tree.GetDocument(0)->role, TORVEBOMDocumentRole::Root);
  // Arm.2: its relationship names the rig's representation first, so the
  // transformation is read the other way: x along y, at (-100, 0, 50).
  const TORVEBOMAssemblyNode& arm = *tree.GetNode(tree.FindNode(TORVString(u"Pr\u00fcfstand/Arm.2")));
  // The matrix is stored by rows, so its first column (0, 1, 0) is where the x axis points. Read
  // the wrong way round, the signs of the 1 and the -1 would be swapped.
  const TORVEBOMTransform expected{0, -1, 0, 1, 0, 0, 0, 0, 1, -100, 0, 50};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_NEAR(arm.transform[i], expected[i], 1e-15) << i;
  const int motor = tree.FindNode(TORVString(u"Pr\u00fcfstand/Motor.1"));
  const TORVEBOMAssemblyPropertySet& drive = *tree.GetNodePropertySets(motor).GetSet(TORVEBOMPropertySetKind::Ordinary, 0);
  // Asserted and not just expected, as the lines below index the three parameters.
  ASSERT_EQ(drive.params.size(), 3u);
  EXPECT_EQ(drive.params[0].value.toUTF8(), "O'Neill & Sons");
  EXPECT_EQ(drive.params[0].valueType, 1);
  EXPECT_EQ(drive.params[1].value.toUTF8(), "4");
  EXPECT_EQ(drive.params[1].valueType, 2);
  EXPECT_EQ(drive.params[2].valueType, 3);
  EXPECT_EQ(tree.GetDocument(tree.GetNode(motor)->document)->filePath.toUTF8(), "parts/motor.stp");
}

// The added root takes the file's name without its extension, and both assemblies keep their own
// children below it. This is a note on standard error and not a failure, so the exit code stays 0.
TEST(StepReader, PutsSeveralRootsUnderOneNamedAfterTheFile) {
  const steptest::Run run = steptest::Ebom({"show", Fixture("two_roots.stp")});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.out,
            "lengths in MILLIMETER\n"
            "two_roots [two_roots]\n"
            "  Frame [A] -> Frame  at 0, 0, 0\n"
            "    Foot.1 [1] -> Foot  at 0, 0, 0\n"
            "  Stand [B] -> Stand  at 0, 0, 0\n"
            "    Foot.2 [2] -> Foot  at 0, 0, 0\n");
  EXPECT_EQ(run.errors, "ebom: note: " + Fixture("two_roots.stp") +
                            ": the file has 2 root assemblies; they are read under one root named \"two_roots\"\n");
}

// Only reading is tested here, so exit code 1 is accepted as well as 0; what counts is some output
// and no "cannot read". Expectations instead of assertions let the remaining subcommands run after
// one fails.
TEST(StepReader, FeedsEveryReadingSubcommand) {
  const std::string step = Fixture("other_system_assembly.stp");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"bom", step}, {"check", step}, {"html", step}, {"json", step},
        {"where-used", step, "PIN-2"}, {"bench", step}, {"dot", step}}) {
    const steptest::Run run = steptest::Ebom(arguments);
    EXPECT_LE(run.exitCode, 1) << arguments[0] << ": " << run.errors;
    EXPECT_EQ(run.errors.find("cannot read"), std::string::npos) << arguments[0] << ": " << run.errors;
    EXPECT_FALSE(run.out.empty()) << arguments[0];
  }
}

TEST(StepReader, DiffsAStepFileAgainstTheEbomFileItCameFrom) {
  const char* xml = TORVEBOM_TEST_DATA "/../../examples/bracket/bracket.xml";
  const std::string step = ::testing::TempDir() + "/diff_bracket.stp";
  // Without --keep-paths, convert rewrites relative paths to suit the output's folder, and the
  // documents would no longer hold the paths of the E-BOM file.
  ASSERT_EQ(steptest::Ebom({"convert", "-q", "--keep-paths", xml, step}).exitCode, 0);
  // STEP keeps no colours or layers: those, and only those, differ.
  const steptest::Run run = steptest::Ebom({"diff", "--format", "lines", xml, step});
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_EQ(run.out,
            "colour Bracket/Plate.1: #8C9399 -> \nlayer Bracket/Plate.1: 1 -> \n"
            "colour Bracket/Bolt.1: #2B2B2B -> \nlayer Bracket/Bolt.1: 2 -> \n"
            "colour Bracket/Bolt.2: #2B2B2B -> \nlayer Bracket/Bolt.2: 2 -> \n"
            "colour Bracket/Nut.1: #C9A227 -> \nlayer Bracket/Nut.1: 2 -> \n");
  // What STEP cannot hold is already gone from the first file, so a second pass through the writer
  // must lose nothing more and diff must give 0.
  const std::string again = ::testing::TempDir() + "/diff_bracket_again.step";
  ASSERT_EQ(steptest::Ebom({"convert", "-q", "--keep-paths", step, again}).exitCode, 0);
  EXPECT_EQ(steptest::Ebom({"diff", step, again}).exitCode, 0);
}

}  // namespace
