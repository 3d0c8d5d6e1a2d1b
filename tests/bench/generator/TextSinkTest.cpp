/*
 * Drives BenchTextSink by hand and compares its output with a fixture file or literal text, byte
 * for byte. RedPlate supplies a base child that tests alter to switch attributes on or off. Each
 * test writes some elements and calls Finish before it reads the capture; the last one checks that
 * Finish passes on a write error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../BenchCapture.h"
#include "BenchTextSink.h"

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so
// the comparison fails without an exception.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(TORVEBOM_TEST_DATA) + "/bench/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

BenchChild RedPlate() {
  BenchChild child;
  child.name = "Plate.1";
  child.identifier = "Plate.1";
  child.pid = "2";
  child.hasColor = true;
  // The top byte is alpha and the rest is RGB: opaque red here.
  child.argb = 0xFFFF0000u;
  // The first nine numbers form an identity matrix; the last three are the offset, 25 along the
  // third axis.
  const double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 25};
  std::copy(transform, transform + 12, child.transform);
  child.refLink = "Plate";
  return child;
}

TEST(TextSink, WritesTheBracketWithOneRedPlateAsTheWriterDoes) {
  BenchCapture capture;
  BenchTextSink sink(capture.Stream());
  sink.Header();
  sink.OpenAssembly({"Bracket", "C:/cad/Bracket.asm", "Bracket", "MILLIMETER"});
  sink.OpenChild(RedPlate());
  sink.CloseChild();
  sink.CloseAssembly();
  sink.Definition({"Plate", "Plate", "C:/cad/Plate.prt", 1});
  sink.End();
  ASSERT_TRUE(sink.Finish());
  EXPECT_EQ(capture.Text(), Fixture("bracket_with_one_red_plate.xml"));
}

TEST(TextSink, WritesEveryDisplayAttributeInTheWritersOrder) {
  BenchChild child = RedPlate();
  child.visible = false;
  child.suppressed = true;
  // The colour keeps the low three bytes, 8040FF, while transparency is the inverse of alpha: 255
  // - 250 = 5, written as 05.
  child.argb = 0xFA8040FFu;  // alpha 250
  child.hasTransparency = true;
  child.hasConfiguration = true;
  child.configurationName = "Config 2";
  // Layer 0 is a real value and must be written; it does not mean unset.
  child.layer = 0;
  child.pname = "Purchased";
  child.guid = "0A1B2C3D-0000-1111-2222-333344445555";
  BenchCapture capture;
  BenchTextSink sink(capture.Stream());
  sink.OpenChild(child);
  ASSERT_TRUE(sink.Finish());
  std::string text = capture.Text();
  // The Child is still open here, as only its start tag is compared. Cutting at the first '>'
  // works because no value in it holds one.
  EXPECT_EQ(text.substr(0, text.find('>') + 1),
            "\n<Child Name=\"Plate.1\" Identifier=\"Plate.1\" PID=\"2\" Visibility=\"false\" Suppressed=\"true\""
            " Color=\"#8040FF\" Transparency=\"#05\" ConfigName=\"Config 2\" Layer=\"0\" PName=\"Purchased\""
            " GUID=\"0A1B2C3D-0000-1111-2222-333344445555\">");
}

TEST(TextSink, EscapesValuesAndLeavesEmptyOnesOut) {
  // Tab and newline must become character references, since an XML reader turns raw ones in an
  // attribute into spaces. The bell character is not allowed in XML 1.0 at all and becomes "_".
  // The split literal in Seal stops the hex escape from swallowing the digits 40.
  BenchPropertySet set{"Engineering",
                       {{"Supplier", "a<b & 'c' \"d\"", 1}, {"Note", "tab\there\nnext", 1}, {"Bell", "x\x07y", 1},
                        {"Empty", "", 2}, {"Seal", "\xC3\x98" "40", 1}}};
  BenchChild child = RedPlate();
  // argb still holds red, so this shows that the flag alone decides whether Color is written.
  child.hasColor = false;
  child.name = "";
  // The child only points to the set, which therefore has to outlive the OpenChild call.
  child.properties = &set;
  BenchCapture capture;
  BenchTextSink sink(capture.Stream());
  sink.OpenChild(child);
  ASSERT_TRUE(sink.Finish());
  std::string text = capture.Text();
  EXPECT_EQ(text.substr(0, text.find('>') + 1), "\n<Child Identifier=\"Plate.1\" PID=\"2\">");
  EXPECT_EQ(text.substr(text.find("<RefLink")),
            "<RefLink Id=\"Plate\"/>\n<UserDefinedAttributes>\n<UserDefinedAttribute Name=\"Engineering\">\n"
            "<Param Name=\"Supplier\" Value=\"a&lt;b &amp; &apos;c&apos; &quot;d&quot;\" ValueType=\"1\"/>\n"
            "<Param Name=\"Note\" Value=\"tab&#x9;here&#xA;next\" ValueType=\"1\"/>\n"
            "<Param Name=\"Bell\" Value=\"x_y\" ValueType=\"1\"/>\n"
            "<Param Name=\"Empty\" ValueType=\"2\"/>\n"
            "<Param Name=\"Seal\" Value=\"\xC3\x98" "40\" ValueType=\"1\"/>\n"
            "</UserDefinedAttribute>\n</UserDefinedAttributes>");
}

TEST(TextSink, WritesPartAndSubAssemblyReferences) {
  BenchCapture capture;
  BenchTextSink sink(capture.Stream());
  sink.Reference({"Bolt 001", "PRT-000001", "1000001", "DETAILED", "PRT-000001", "shapes/PRT-000001.jt"});
  // Without the last three values the Rep and Shape elements drop out, but Reference keeps its
  // separate end tag.
  sink.Reference({"Gearbox 02", "ASM-00002", "1000002", {}, {}, {}});
  // The final 0 gives DocumentType "Assembly", and SourceUuid takes the file name without its
  // folder.
  sink.Definition({"Gearbox 02", "ASM-00002", "assemblies/ASM-00002.asm", 0});
  ASSERT_TRUE(sink.Finish());
  EXPECT_EQ(capture.Text(),
            "\n<Reference Name=\"Bolt 001\" Identifier=\"PRT-000001\" PID=\"1000001\">\n"
            "<Rep Name=\"DETAILED\" Identifier=\"PRT-000001\">\n"
            "<Shape Id=\"shapes/PRT-000001.jt\" Type=\"jt\"/>\n</Rep>\n</Reference>"
            "\n<Reference Name=\"Gearbox 02\" Identifier=\"ASM-00002\" PID=\"1000002\">\n</Reference>"
            "\n<Document Name=\"Gearbox 02\" Type=\"asm\" Identifier=\"ASM-00002\" FilePath=\"assemblies/ASM-00002.asm\""
            " SourceUuid=\"ASM-00002.asm\" DocumentType=\"Assembly\"/>");
}

// A full disk must not pass for a written file.
TEST(TextSink, ReportsAFailedWrite) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "/dev/full is not available";
  {
    // The short header may still sit in a buffer, so Finish has to flush to notice the error. The
    // block ends the sink before the stream it writes to is closed.
    BenchTextSink sink(full);
    sink.Header();
    EXPECT_FALSE(sink.Finish());
  }
  std::fclose(full);
}

}  // namespace
