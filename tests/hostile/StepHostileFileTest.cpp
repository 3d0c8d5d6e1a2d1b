// Hostile STEP files through `ebom json`, one table: each ends in its exit code by its
// deadline, within its memory bound, and a file that cannot be read gets one line that
// names the line of the file where the reading stopped. Files too big to commit are
// generated.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "IsolatedHost.h"
#include "IsolatedLoad.h"

namespace hostiletest {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr int kDeadlineSeconds = kSanitized ? 180 : 60;

const std::string kHead =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('h.stp','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
    "#1=APPLICATION_CONTEXT('');\n#2=PRODUCT_CONTEXT('',#1,'mechanical');\n"
    "#3=PRODUCT_DEFINITION_CONTEXT('',#1,'design');\n";
const std::string kTail = "ENDSEC;\nEND-ISO-10303-21;\n";

// A product with its formation and definition: #n, #n+1, #n+2 (the definition).
std::string Product(int n, const std::string& name) {
  // Product(10, ...) writes #10, #11 and #12 on three lines and leans on #2 and #3 from kHead.
  // Callers must leave the two numbers after n free.
  const std::string id = std::to_string(n);
  return "#" + id + "=PRODUCT('" + name + "','" + name + "','',(#2));\n#" + std::to_string(n + 1) +
         "=PRODUCT_DEFINITION_FORMATION('','',#" + id + ");\n#" + std::to_string(n + 2) +
         "=PRODUCT_DEFINITION('design','',#" + std::to_string(n + 1) + ",#3);\n";
}

// Both ends are numbers of definitions, not of products: relating is the assembly and related the
// part placed in it. Occurrence(30, 12, 22) puts the product that starts at #20 under the one that
// starts at #10.
std::string Occurrence(int n, int relating, int related) {
  return "#" + std::to_string(n) + "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('o" + std::to_string(n) + "','','',#" +
         std::to_string(relating) + ",#" + std::to_string(related) + ",$);\n";
}

const std::string kSmall = kHead + Product(10, "Top") + Product(20, "Part") + Occurrence(30, 12, 22) + kTail;

struct StepCase {
  const char* label;
  // Writes the input into the given folder and returns its path; it runs inside the test, so the
  // big files exist only while their own case does.
  std::function<std::string(const TempDir&)> file;
  int exitCode;
  const char* message;  // found in stderr; for exit 2 the whole line is "ebom: cannot read PATH, line N: ..."
  double perByte;       // peak memory at most perByte times the file size plus baseMiB
  std::size_t baseMiB;
};

// GoogleTest finds this by its name and prints the label for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.label; }

std::string Written(const TempDir& dir, const std::string& name, const std::string& text) {
  const std::string path = dir.File(name);
  FileMaker maker(path);
  maker << text;
  EXPECT_TRUE(maker.Close());
  return path;
}

// For inputs too big to build as one string: the body streams its pieces through the maker, and a
// failed write shows here and not as a puzzling result from ebom.
std::string Generated(const TempDir& dir, const std::string& name, const std::function<void(FileMaker&)>& body) {
  const std::string path = dir.File(name);
  FileMaker maker(path);
  body(maker);
  EXPECT_TRUE(maker.Close());
  return path;
}

const StepCase kCases[] = {
    {"truncated", [](const TempDir& d) { return Written(d, "t.stp", kSmall.substr(0, kSmall.size() - 60)); }, 2,
     ", line 17: the file ends inside an entity or section (it is cut short)", 4.0, 64},
    {"missing_endsec",
     [](const TempDir& d) { return Written(d, "e.stp", kHead + Product(10, "Top") + "END-ISO-10303-21;\n"); }, 2,
     ", line 14: END-ISO-10303-21 inside the DATA section: ENDSEC; is missing", 4.0, 64},
    {"missing_entity",
     [](const TempDir& d) {
       return Written(d, "m.stp", kHead + Product(10, "Top") + Product(20, "Part") + Occurrence(30, 12, 99) + kTail);
     },
     2, ", line 17: #30 refers to #99, which the file does not define", 4.0, 64},
    {"occurrence_cycle",
     [](const TempDir& d) {
       // #12 leads into the loop #22 -> #42 -> #22 from outside, so the cycle does not contain the
       // top product.
       return Written(d, "c.stp", kHead + Product(10, "Top") + Product(20, "A") + Product(40, "B") +
                                      Occurrence(60, 12, 22) + Occurrence(61, 22, 42) + Occurrence(62, 42, 22) + kTail);
     },
     2, "is part of a cycle: a PRODUCT_DEFINITION is placed inside itself", 4.0, 64},
    {"entity_number_beyond_2_63",
     [](const TempDir& d) { return Written(d, "n.stp", kHead + "#9223372036854775808=PRODUCT('a','a','',(#2));\n" + kTail); },
     2, ", line 11: an entity number beyond 9223372036854775807 (2^63 - 1)", 4.0, 64},
    {"not_step", [](const TempDir& d) { return Written(d, "x.stp", "<?xml version=\"1.0\"?>\n<E-BOM/>\n"); }, 2,
     ", line 1: not a STEP file: it does not begin with ISO-10303-21;", 4.0, 64},
    {"empty", [](const TempDir& d) { return Written(d, "z.stp", ""); }, 2,
     ", line 1: not a STEP file: it does not begin with ISO-10303-21;", 4.0, 64},
    {"hundred_megabyte_name",
     [](const TempDir& d) {
       // The name alone is 100 MiB, so a plain build may peak at about 8 * 100 + 64 = 864 MiB.
       return Generated(d, "big.stp", [](FileMaker& out) {
         out << kHead << "#10=PRODUCT('Top','";
         out.Repeat("n", 100 * kMiB);
         out << "','',(#2));\n#11=PRODUCT_DEFINITION_FORMATION('','',#10);\n#12=PRODUCT_DEFINITION('','',#11,#3);\n"
             << kTail;
       });
     },
     0, "", 8.0, 64},
    {"hundred_megabyte_string_not_closed",
     [](const TempDir& d) {
       return Generated(d, "open.stp", [](FileMaker& out) {
         out << kHead << "#10=PRODUCT('Top','";
         out.Repeat("n\n", 50 * kMiB);
       });
     },
     2, ", line 11: a string that begins here is not closed (the file is cut short)", 1.0, 64},
    {"million_deep_assembly",
     [](const TempDir& d) {
       // A chain of 1000001 definitions, #10 to #1000010, in which each occurrence places
       // definition 11 + i under 10 + i. The occurrences start at #2000000 to stay clear of the
       // definitions' numbers.
       return Generated(d, "deep.stp", [](FileMaker& out) {
         out << kHead << "#4=PRODUCT('P','P','',(#2));\n#5=PRODUCT_DEFINITION_FORMATION('','',#4);\n";
         for (int i = 0; i <= 1000000; ++i) out << "#" + std::to_string(10 + i) + "=PRODUCT_DEFINITION('','',#5,#3);\n";
         for (int i = 0; i < 1000000; ++i)
           out << "#" + std::to_string(2000000 + i) + "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('','L','',#" +
                      std::to_string(10 + i) + ",#" + std::to_string(11 + i) + ",$);\n";
         out << kTail;
       });
     },
     0, "", 16.0, 256},
    {"two_to_the_forty_instances",
     [](const TempDir& d) {
       // Dividing i by 2 gives two occurrences for each step of the chain: i = 0 and 1 both place
       // #11 under #10, i = 78 and 79 both place #50 under #49. The paths double at each of the 40
       // steps, so a file of a few kilobytes stands for 2^40 instances at the bottom and has to be
       // refused, not expanded.
       return Generated(d, "wide.stp", [](FileMaker& out) {
         out << kHead << "#4=PRODUCT('P','P','',(#2));\n#5=PRODUCT_DEFINITION_FORMATION('','',#4);\n";
         for (int i = 0; i <= 40; ++i) out << "#" + std::to_string(10 + i) + "=PRODUCT_DEFINITION('','',#5,#3);\n";
         for (int i = 0; i < 80; ++i)
           out << "#" + std::to_string(100 + i) + "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('','','',#" +
                      std::to_string(10 + i / 2) + ",#" + std::to_string(11 + i / 2) + ",$);\n";
         out << kTail;
       });
     },
     2, "the assembly expands to more than 1000000 instances", 4.0, 64},
    {"deeply_nested_lists",
     [](const TempDir& d) {
       // A million lists inside each other, in an entity that nothing refers to: the file still
       // has to load with exit code 0, and a reader that used a stack frame per list would need a
       // million of them.
       return Generated(d, "lists.stp", [](FileMaker& out) {
         out << kHead << "#9=REPRESENTATION('r',";
         out.Repeat("(", 1000000);
         out.Repeat(")", 1000000);
         out << ",#3);\n" << Product(10, "Top") << kTail;
       });
     },
     0, "", 40.0, 64},
    {"unclosed_comment", [](const TempDir& d) { return Written(d, "k.stp", kHead + "/* never closed\n" + kTail); }, 2,
     ", line 11: a comment that begins here is not closed", 4.0, 64},
};

class StepHostileFiles : public ::testing::TestWithParam<StepCase> {};

// Writes the case's file, runs ebom on it in a child process and checks exit code, stderr and peak
// memory. The deadline check is an ASSERT because the other values of a killed run mean nothing.
TEST_P(StepHostileFiles, EndInTheirExitCodeWithOneLineWithinBounds) {
  const StepCase& c = GetParam();
  TempDir dir;
  const std::string path = c.file(dir);
  const HostReport report = RunHostInChild({"json", "-q", path}, kDeadlineSeconds);
  ASSERT_TRUE(report.finished) << "ebom json was still running after " << kDeadlineSeconds << " s";
  EXPECT_EQ(report.exitCode, c.exitCode) << report.errors;
  // A sanitizer's report fails the case even when the exit code happens to match.
  EXPECT_EQ(report.errors.find("Sanitizer"), std::string::npos) << report.errors;
  if (c.exitCode == 2) {
    // rfind from position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(report.errors.rfind("ebom: cannot read " + path, 0), 0u) << report.errors;
    EXPECT_NE(report.errors.find(c.message), std::string::npos) << report.errors;
    // The first line break must also be the last character, which makes the output exactly one
    // line. Empty output would pass here, with npos on both sides, but fails the prefix check
    // above.
    EXPECT_EQ(report.errors.find('\n'), report.errors.size() - 1) << report.errors;
  }
  const double size = static_cast<double>(FileSize(path));
  // Sanitized builds get twice the share per byte and a larger base: 4.0 and 64 MiB become 8.0 and
  // 4 * 64 + 256 = 512 MiB.
  const double perByte = kSanitized ? 2 * c.perByte : c.perByte;
  const double bound = perByte * size + static_cast<double>((kSanitized ? 4 * c.baseMiB + 256 : c.baseMiB) * kMiB);
  EXPECT_LE(static_cast<double>(report.peakKiB) * 1024.0, bound) << "file " << size << " bytes, peak " << report.peakKiB << " KiB";
  std::printf("[ %s ] file %.0f bytes, peak %ld KiB, %ld ms\n", c.label, size, report.peakKiB, report.milliseconds);
}

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, StepHostileFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hostiletest
