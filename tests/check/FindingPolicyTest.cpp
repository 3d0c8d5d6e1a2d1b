/*
 * Tests how a policy sorts findings into shown, hidden and problem, which code lists it refuses,
 * and that the README describes the same codes as the library. A policy is filled in as plain
 * data, validated, and then asked about findings whose severity comes from the library's own code
 * table, so the cases depend on the real severities.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "check/TORVEBOMFindingCodes.h"
#include "check/TORVEBOMFindingPolicy.h"

namespace {

TORVEBOMFinding Finding(const char* code) {
  TORVEBOMFinding finding;
  finding.code = code;
  // The result is dereferenced unchecked, so `code` must be one the table holds.
  finding.severity = TORVEBOMFindFindingCode(code)->severity;
  return finding;
}

TEST(FindingPolicy, DecidesWhatIsShownAndWhatIsAProblem) {
  struct Case {
    bool strict;
    std::vector<std::string> failOn;
    std::vector<std::string> ignore;
    const char* code;
    bool shown;
    bool problem;
  };
  // A failOn entry affects its own code alone: naming S302 makes that info a problem but leaves
  // the warning T204 as it was. An ignored code is neither shown nor a problem, even if it is an
  // error or strict is set.
  const Case kCases[] = {
      {false, {}, {}, "L102", true, true},        // an error
      {false, {}, {}, "T204", true, false},       // a warning
      {true, {}, {}, "T204", true, true},         // a warning, strict
      {true, {}, {}, "S302", true, false},        // info, even strict
      {false, {"S302"}, {}, "S302", true, true},  // info named by --fail-on
      {false, {"S302"}, {}, "T204", true, false},
      {false, {}, {"L102"}, "L102", false, false},  // an ignored error
      {true, {}, {"T204"}, "T204", false, false},
  };
  for (const Case& c : kCases) {
    TORVEBOMFindingPolicy policy;
    policy.strict = c.strict;
    policy.failOn = c.failOn;
    policy.ignore = c.ignore;
    EXPECT_EQ(policy.Validate(), "");
    EXPECT_EQ(policy.IsShown(Finding(c.code)), c.shown) << c.code;
    EXPECT_EQ(policy.IsProblem(Finding(c.code)), c.problem) << c.code << (c.strict ? " strict" : "");
  }
}

TEST(FindingPolicy, RefusesCodesThatDoNotExistOrContradict) {
  TORVEBOMFindingPolicy policy;
  policy.failOn = {"T204", "X999"};
  EXPECT_EQ(policy.Validate(), "--fail-on names \"X999\", which is no finding code");
  policy.failOn = {"T204"};
  // Codes are case-sensitive: "l102" is refused although L102 exists.
  policy.ignore = {"l102"};
  EXPECT_EQ(policy.Validate(), "--ignore names \"l102\", which is no finding code");
  // Both lists are now valid by themselves; the refusal comes from T204 standing in both.
  policy.ignore = {"T204"};
  EXPECT_EQ(policy.Validate(), "--fail-on and --ignore both name T204");
}

// The README's table is the documentation of the codes: the same codes, severities
// and meanings, in the same order.
TEST(FindingCodes, TheReadmeTableIsTheLibrarysTable) {
  std::ifstream readme(TORVEBOM_README);
  ASSERT_TRUE(readme) << TORVEBOM_README;
  // A row of the table: "| `X123` | ...".
  auto isCodeRow = [](const std::string& line) {
    // The length test comes first so that the reads at indices 3 to 6 stay inside the line. The
    // casts are needed because the ctype functions are undefined for negative values, which bytes
    // of non-ASCII text can have as plain char.
    return line.size() > 10 && line.compare(0, 3, "| `") == 0 && std::isupper(static_cast<unsigned char>(line[3])) &&
           std::isdigit(static_cast<unsigned char>(line[4])) && std::isdigit(static_cast<unsigned char>(line[5])) &&
           std::isdigit(static_cast<unsigned char>(line[6])) && line.compare(7, 3, "` |") == 0;
  };
  std::vector<std::string> rows;
  for (std::string line; std::getline(readme, line);)
    if (isCodeRow(line)) rows.push_back(line);
  std::vector<std::string> expected;
  std::set<std::string> unique;
  for (const TORVEBOMFindingCode& code : TORVEBOMFindingCodes()) {
    unique.insert(code.code);
    expected.push_back(std::string("| `") + code.code + "` | " + TORVEBOMSeverityName(code.severity) + " | " +
                       code.meaning + " | " + code.action + " |");
  }
  EXPECT_EQ(rows, expected);
  // A code listed twice in the table would make the set smaller than the table.
  EXPECT_EQ(unique.size(), TORVEBOMFindingCodes().size());
}

}  // namespace
