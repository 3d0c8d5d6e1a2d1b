// The ebom binary as a person runs it: exit codes, the lines it prints, JSON and DOT
// that other tools can read, and bad use answered with one line and no harm done.
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

#include "HostTestSupport.h"

namespace {

using namespace hosttest;

const std::string kBracket = TORVEBOM_EXAMPLES "/bracket/bracket.xml";
const std::string kMachine = TORVEBOM_EXAMPLES "/machine/machine.xml";
const std::string kBuilding = TORVEBOM_EXAMPLES "/building/building.xml";

TEST(EbomShow, PrintsTheStructureWithMarksAndSets) {
  Outcome run = Ebom({"show", "--drop-missing", kMachine});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, kMachine + ": 2 of 12 instances dropped: their documents are missing or their files were not "
                                "found; without --drop-missing they are kept and marked\n");
  EXPECT_TRUE(run.Has("lengths in MILLIMETER"));
  EXPECT_TRUE(run.Has("Drive Unit [DriveUnit] -> Drive Unit (drive_unit.asm)"));
  EXPECT_TRUE(run.Has("  Guard.1 [Guard.1] -> Guard (parts/coupling_guard.prt)  at -150, 0, 112  layer 5  "
                      "colour #F2C200  [hidden]"));
  EXPECT_TRUE(run.Has("  Sensor.1 [Sensor.1] -> Sensor (parts/proximity_sensor_m12.prt)  at -150, 45, 140  layer 6  "
                      "config PNP-NO  [suppressed]"));
  EXPECT_TRUE(run.Has("    Cover.1 [Cover.1] -> Cover (parts/gearbox_cover.prt)  at 0, 0, 185  layer 4  "
                      "colour #A8CFE8 transparency #80  sets: Finish"));
  EXPECT_EQ(run.out.find("Encoder.1"), std::string::npos);
  EXPECT_EQ(Lines(run.out).size(), 12u);

  // The default keeps them, marked, and says nothing on stderr; --keep-missing is the same.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"show", kMachine}, std::vector<std::string>{"show", "--keep-missing", kMachine}}) {
    Outcome kept = Ebom(arguments);
    EXPECT_EQ(kept.code, 0);
    EXPECT_EQ(kept.err, "");
    EXPECT_TRUE(kept.Has("  Encoder.1 [Encoder.1] -> Encoder (parts/encoder_e50.prt) missing  at -330, 0, 112  layer 6"));
    EXPECT_TRUE(kept.Has("  CableGland.1 [CableGland.1] -> CableGland (parts/cable_gland_m20.prt) missing (file not "
                         "found)  at -240, 60, 150  layer 6"));
    EXPECT_EQ(Lines(kept.out).size(), 14u);
  }
  Outcome both = Ebom({"show", "--keep-missing", "--drop-missing", kMachine});
  EXPECT_EQ(both.code, 2);
}

TEST(EbomShow, DepthPathAndUnitChooseWhatIsShown) {
  Outcome shallow = Ebom({"show", "--depth", "1", "--unit", "m", kMachine});
  EXPECT_EQ(shallow.code, 0);
  EXPECT_TRUE(shallow.Has("lengths in METER"));
  EXPECT_TRUE(shallow.Has("  Gearbox.1 [Gearbox.1] -> Gearbox (assemblies/gearbox.asm)  at 0, 0, 0  layer 3  "
                          "sets: Service  (+6 children)"));
  EXPECT_TRUE(shallow.Has("  Motor.1 [Motor.1] -> Motor (parts/motor_075kw.prt)  at -0.21, 0, 0.112  layer 2  "
                          "colour #2F5D8A  sets: Installation"));
  EXPECT_EQ(shallow.out.find("Housing.1"), std::string::npos);

  Outcome branch = Ebom({"show", kMachine, "--path", "Drive Unit/Gearbox.1"});
  EXPECT_EQ(branch.code, 0);
  std::vector<std::string> lines = Lines(branch.out);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1].rfind("Gearbox.1 [Gearbox.1]", 0), 0u);
  EXPECT_EQ(lines[7].rfind("  SightGlass.1 ", 0), 0u);

  Outcome nowhere = Ebom({"show", kMachine, "--path", "Drive Unit/Nothing.1"});
  EXPECT_EQ(nowhere.code, 2);
  EXPECT_EQ(nowhere.err, "ebom: no instance at the path Drive Unit/Nothing.1 in " + kMachine + "\n");
}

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
    for (const nlohmann::json& child : nodes[i]["children"]) EXPECT_EQ(nodes[child.get<std::size_t>()]["parent"], i);
    if (!nodes[i]["document"].is_null()) {
      EXPECT_LT(nodes[i]["document"].get<std::size_t>(), model["documents"].size());
    }
  }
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
  EXPECT_DOUBLE_EQ(bracket["nodes"][3]["transform"]["translation"][0].get<double>(), 100.0 / 25.4);
}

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

TEST(EbomCheck, ReportsMissingComponentsWithExitCodeOne) {
  Outcome clean = Ebom({"check", kBracket});
  EXPECT_EQ(clean.code, 0);
  EXPECT_EQ(Lines(clean.out).size(), 1u);

  Outcome machine = Ebom({"check", "--drop-missing", kMachine});
  EXPECT_EQ(machine.code, 1);
  EXPECT_TRUE(machine.Has("  dropped: Drive Unit/Encoder.1: document \"Encoder\" is marked missing (" +
                          std::string(TORVEBOM_EXAMPLES) + "/machine/parts/encoder_e50.prt) [L101]"));
  EXPECT_TRUE(machine.Has("  dropped: Drive Unit/CableGland.1: document \"CableGland\": file not found: " +
                          std::string(TORVEBOM_EXAMPLES) + "/machine/parts/cable_gland_m20.prt [L102]"));

  Outcome kept = Ebom({"check", kMachine});
  EXPECT_EQ(kept.code, 1);
  EXPECT_NE(kept.out.find("  kept as missing: Drive Unit/Encoder.1: "), std::string::npos);
  EXPECT_NE(kept.out.find(": 12 instances (2 kept as missing), "), std::string::npos) << kept.out;

  ScratchFolder scratch;
  std::ofstream(scratch / "cable_gland_m20.prt") << "x";
  Outcome found = Ebom({"check", "--search-path", scratch.Path(), kMachine});
  EXPECT_NE(found.out.find("; a file of that name is at " + scratch / "cable_gland_m20.prt"), std::string::npos);
}

TEST(EbomCheck, ChecksEveryFileAndEndsWithTheWorstExitCode) {
  ScratchFolder scratch;
  Outcome run = Ebom({"check", "--drop-missing", kBracket, scratch / "none.xml", kMachine,
                      TORVEBOM_TEST_DATA "/host/pruning_cases.xml"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot read " + scratch / "none.xml" + ": No such file or directory\n");
  EXPECT_TRUE(run.Has("4 files checked: 2 with problems, 1 not readable"));
  EXPECT_NE(run.out.find("  not registered: Pruning/Unknown.1: RefLink \"Nobody\" names no registered document or "
                         "reference [L105]"),
            std::string::npos);
  EXPECT_NE(run.out.find("  dropped: Pruning/Emptied.1/Absent.3: "), std::string::npos);
}

TEST(EbomCheck, ASecondRootIsAProblemFound) {
  const std::string file = TORVEBOM_TEST_DATA "/reader/second_root.xml";
  Outcome run = Ebom({"check", file});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.Has("  replaced root: the Root element at line 16 replaced the root assembly read before it "
                      "(3 instances dropped) [S304]"))
      << run.out;
  Outcome two = Ebom({"check", file, kBracket});
  EXPECT_EQ(two.code, 1);
  EXPECT_NE(two.out.find("  replaced root: the Root element at line 16"), std::string::npos) << two.out;
}

TEST(EbomCheck, WarnsAboutTransformsACadSystemWouldRefuse) {
  // Its child has no RefLink: that is the error (L107); the transform is a warning.
  Outcome run = Ebom({"check", TORVEBOM_TEST_DATA "/reader/number_overflow.xml"});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.Has("  not registered: Numbers/Numbers.1: the instance has no RefLink id, empty or absent: it "
                      "names no document [L107]"));
  EXPECT_TRUE(run.Has("  warning: Numbers/Numbers.1: transform value V1 is not finite (inf) [T201]"));
}

TEST(EbomCheck, ControlCharactersInNamesStayOnTheirLine) {
  ScratchFolder scratch;
  std::ofstream(scratch / "hostile.xml")
      << "<E-BOM Version=\"0.2\"><Document Name=\"F\" Identifier=\"f.asm\" FilePath=\"f.asm\"><Exposition "
         "Version=\"0.2\"><Structure><Root Name=\"F\" Identifier=\"F\" Unit=\"MILLIMETER\"><Child "
         "Name=\"Bad&#10;&#9;Name\"><RefLink Id=\"No&#13;body\"/></Child></Root></Structure></Exposition>"
         "</Document></E-BOM>";
  Outcome run = Ebom({"check", scratch / "hostile.xml"});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.Has("  not registered: F/Bad\\n\\tName: RefLink \"No\\rbody\" names no registered document or "
                      "reference [L105]"))
      << run.out;
}

TEST(EbomCheck, ExitCodesFollowTheFindingsAndThePolicy) {
  const std::string machine = kMachine;  // two errors (L103, L104 as kept) and a warning (R601)
  const std::string spread = TORVEBOM_TEST_DATA "/check/duplicate_file_identifier.xml";  // one info (S302)
  const std::string mirrored = TORVEBOM_TEST_DATA "/reader/number_overflow.xml";        // L107 and warnings
  struct Case {
    std::vector<std::string> arguments;
    int code;
  };
  const Case kCases[] = {
      {{kBracket}, 0},
      {{"--strict", kBracket}, 0},
      {{machine}, 1},
      {{"--ignore", "L103", machine}, 1},
      {{"--ignore", "L103", "--ignore", "L104", machine}, 0},
      {{"--ignore", "L101", "--ignore", "L102", "--drop-missing", machine}, 0},
      {{"--ignore", "L103", "--ignore", "L104", "--strict", machine}, 1},
      {{"--ignore", "L103", "--ignore", "L104", "--ignore", "R601", "--strict", machine}, 0},
      {{mirrored}, 1},
      {{"--ignore", "L107", mirrored}, 0},
      {{"--strict", "--ignore", "L107", mirrored}, 1},
      {{"--strict", "--ignore", "L107", "--ignore", "T201", mirrored}, 0},
      {{spread}, 0},
      {{"--strict", spread}, 0},
      {{"--fail-on", "S302", spread}, 1},
      {{"--fail-on", "S302", kBracket}, 0},
      {{"--fail-on", "X999", kBracket}, 2},
      {{"--fail-on", "S302", "--ignore", "S302", spread}, 2},
      {{"--format", "yaml", kBracket}, 2},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome run = Ebom(arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(run.code, c.code) << shown << run.err;
    if (c.code == 2) {
      EXPECT_EQ(Lines(run.err).size(), 1u) << shown;
    }
  }
  Outcome ignored = Ebom({"check", "--ignore", "R601", machine});
  EXPECT_EQ(ignored.out.find("[R601]"), std::string::npos);
  Outcome unknown = Ebom({"check", "--fail-on", "X999", kBracket});
  EXPECT_EQ(unknown.err, "ebom: --fail-on names \"X999\", which is no finding code (see the README's table of codes)\n");
}

// The JSON form as the README describes it: one object per file and line, with the
// keys of its table and nothing else.
TEST(EbomCheck, JsonFormIsOneObjectPerFile) {
  ScratchFolder scratch;
  Outcome run = Ebom({"check", "--format", "json", "--ignore", "R601", "--drop-missing", kMachine, kBracket,
                      scratch / "none.xml"});
  EXPECT_EQ(run.code, 2);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  const nlohmann::json machine = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(machine["file"], kMachine);
  EXPECT_EQ(machine["counts"], nlohmann::json::parse(R"({"instances":12,"removed":2,"linked":12,"unresolved":0,"documents":12,
      "references":11,"representations":11,"boundRepresentations":11,"errors":2,"warnings":0,"infos":0,"problems":2})"));
  ASSERT_EQ(machine["findings"].size(), 2u);
  const nlohmann::json encoder{
      {"code", "L101"},
      {"severity", "error"},
      {"path", "Drive Unit/Encoder.1"},
      {"document", "Encoder"},
      {"text", "document \"Encoder\" is marked missing (" + std::string(TORVEBOM_EXAMPLES) +
                   "/machine/parts/encoder_e50.prt)"}};
  EXPECT_EQ(machine["findings"][0], encoder);
  EXPECT_EQ(machine.size(), 3u);
  const nlohmann::json bracket = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(bracket["findings"], nlohmann::json::array());
  EXPECT_EQ(bracket["counts"]["problems"], 0);
  const nlohmann::json failed = nlohmann::json::parse(lines[2]);
  EXPECT_EQ(failed["file"], scratch / "none.xml");
  EXPECT_EQ(failed["error"], "cannot read " + scratch / "none.xml" + ": No such file or directory");
  EXPECT_EQ(failed.size(), 2u);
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
  ASSERT_EQ(model["findings"].size(), 3u);
  EXPECT_EQ(model["findings"][1]["code"], "L102");
  EXPECT_EQ(model["findings"][2]["path"], nullptr);
  Outcome kept = Ebom({"json", "--findings", kMachine});
  EXPECT_EQ(nlohmann::json::parse(kept.out)["findings"][0]["code"], "L103");
  // The kept instances say why their component is missing.
  std::vector<std::pair<std::string, nlohmann::json>> marks;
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
      words.push_back("--findings");
      Outcome asked = Ebom(words);
      ASSERT_EQ(asked.code, 0) << file << asked.err;
      EXPECT_EQ(asked.err, plain.err) << file;
      nlohmann::json model = nlohmann::json::parse(asked.out);
      EXPECT_FALSE(model["findings"].empty()) << file;
      model.erase("findings");
      EXPECT_EQ(model, nlohmann::json::parse(plain.out)) << file << (keep ? " --keep-missing" : "");
    }
  }
}

TEST(EbomConvert, WritesAFileThatConvertsToTheSameBytes) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  Outcome once = Ebom({"convert", folder + "/bracket.xml", folder + "/once.xml"});
  ASSERT_EQ(once.code, 0) << once.err;
  EXPECT_EQ(once.out, "");
  EXPECT_EQ(once.err, "");
  Outcome twice = Ebom({"convert", folder + "/once.xml", folder + "/twice.xml"});
  ASSERT_EQ(twice.code, 0) << twice.err;
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(folder + "/twice.xml"));
  EXPECT_EQ(ReadBytes(folder + "/once.xml"), ReadBytes(kBracket));
  // Only the two outputs were added: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 5);

  Outcome metres = Ebom({"convert", "--unit", "METER", folder + "/bracket.xml", folder + "/metres.xml"});
  ASSERT_EQ(metres.code, 0) << metres.err;
  const std::string text = ReadBytes(folder + "/metres.xml");
  EXPECT_NE(text.find("<Root Name=\"Bracket\" Identifier=\"Bracket\" Unit=\"METER\">"), std::string::npos);
  EXPECT_NE(text.find("<T1>           0.100000000000000</T1>"), std::string::npos);
}

TEST(EbomConvert, VerbosityDecidesWhichOfTheLibrarysMessagesAreShown) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_TEST_DATA "/reader", "reader");
  const std::string noUnit = folder + "/root_without_unit.xml";
  std::ofstream(noUnit) << "<E-BOM>\n<Document Name=\"A\" Identifier=\"a\" FilePath=\"a.asm\">\n<Structure>\n"
                           "<Root Name=\"A\"><Child Name=\"B\"/></Root>\n</Structure>\n</Document>\n</E-BOM>\n";
  Outcome normal = Ebom({"convert", noUnit, scratch / "out.xml"});
  EXPECT_EQ(normal.code, 0);
  // Fired by both prescans of the header and by the load; shown once.
  EXPECT_EQ(normal.err, "ebom: warning: XML file does not contain unit information, assuming unit as MILLIMETER\n");
  // The prescan misses a Unit on the Root tag's second line, the load reads it: the
  // prescan's warning is not shown, the header's update is, when verbose.
  const std::string secondLine = folder + "/unit_on_second_line.xml";
  Outcome contradicted = Ebom({"convert", secondLine, scratch / "out.xml"});
  EXPECT_EQ(contradicted.code, 0);
  EXPECT_EQ(contradicted.err, "");
  Outcome twoUnits = Ebom({"show", "-v", folder + "/two_units.xml"});
  EXPECT_NE(twoUnits.err.find("ebom: info: The file's unit is METER, not INCH as the prescan found: the header "
                              "record now says METER\n"),
            std::string::npos)
      << twoUnits.err;
  Outcome quiet = Ebom({"convert", "-q", noUnit, scratch / "out.xml"});
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.err, "");
  Outcome verbose = Ebom({"convert", "-v", noUnit, scratch / "out.xml"});
  EXPECT_EQ(verbose.code, 0);
  EXPECT_NE(verbose.err.find("ebom: info: Current Locale = "), std::string::npos);
  Outcome both = Ebom({"show", "-q", "-v", noUnit});
  EXPECT_EQ(both.code, 2);
}

struct BadUse {
  const char* title;
  std::vector<std::string> arguments;  // "IN" is the input file, "@" the scratch folder
  const char* error;                   // the start of the one line on stderr
};

TEST(EbomBadUse, AnswersWithOneLineAndLeavesTheInputAlone) {
  ScratchFolder scratch;
  const std::string folder = scratch.Copy(TORVEBOM_EXAMPLES "/bracket", "bracket");
  const std::string input = folder + "/bracket.xml";
  std::filesystem::create_symlink(input, scratch / "link.xml");
  std::ofstream(scratch / "plain") << "x";
  const BadUse cases[] = {
      {"missing file", {"show", "@/none.xml"}, "ebom: cannot read @/none.xml: No such file or directory"},
      {"a folder", {"json", "@"}, "ebom: cannot read @: it is a folder, not an E-BOM file"},
      {"not an E-BOM name", {"dot", "@/plain"}, "ebom: cannot read @/plain: an E-BOM file's name ends in .xml"},
      {"output in a missing folder", {"convert", "IN", "@/no/out.xml"},
       "ebom: cannot write @/no/out.xml: the folder @/no does not exist"},
      {"output not named .xml", {"convert", "IN", "@/out.txt"},
       "ebom: refusing to write @/out.txt: an E-BOM file's name ends in .xml, and ebom reads no other"},
      {"output named .xml.bak", {"convert", "IN", "@/out.xml.bak"}, "ebom: refusing to write @/out.xml.bak"},
      {"output below a file", {"convert", "IN", "@/plain/out.xml"}, "ebom: cannot write @/plain/out.xml: Not a"},
      {"output is a folder", {"convert", "IN", "@"}, "ebom: cannot write @: it is a folder"},
      {"output equal to the input", {"convert", "IN", "IN"}, "ebom: refusing to write IN: it is the input file"},
      {"output linked to the input", {"convert", "IN", "@/link.xml"}, "ebom: refusing to write @/link.xml"},
      {"unknown subcommand", {"frob", "IN"}, "ebom: unknown subcommand \"frob\""},
      {"no subcommand", {}, "ebom: A subcommand is required"},
      {"no file", {"show"}, "ebom: FILE is required"},
      {"unknown option", {"show", "--colour", "IN"}, "ebom: The following argument was not expected: --colour"},
      {"unknown unit", {"show", "--unit", "furlong", "IN"}, "ebom: unknown unit \"furlong\""},
      {"negative depth", {"show", "--depth", "-1", "IN"}, "ebom: --depth"},
  };
  struct stat before;
  ASSERT_EQ(stat(input.c_str(), &before), 0);
  const std::string bytes = ReadBytes(input);
  for (const BadUse& c : cases) {
    std::vector<std::string> arguments;
    auto fill = [&](std::string text) {
      for (std::size_t at; (at = text.find("IN")) != std::string::npos;) text.replace(at, 2, input);
      if (!text.empty() && text[0] == '@') text.replace(0, 1, scratch.Path());
      return text;
    };
    for (const std::string& argument : c.arguments) arguments.push_back(fill(argument));
    Outcome run = Ebom(arguments);
    EXPECT_EQ(run.code, 2) << c.title;
    EXPECT_EQ(run.out, "") << c.title;
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << c.title << ": " << run.err;
    std::string expected = c.error;
    for (std::size_t at; (at = expected.find("IN")) != std::string::npos;) expected.replace(at, 2, input);
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, scratch.Path());
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << c.title << ": " << lines[0];
  }
  struct stat after;
  ASSERT_EQ(stat(input.c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(input), bytes);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3) << "nothing was written beside it";
}

TEST(EbomBadUse, AFileThatIsNoWellFormedEBOMEndsWithExitCodeTwo) {
  Outcome run = Ebom({"show", TORVEBOM_TEST_DATA "/reader/not_well_formed.xml"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot read " TORVEBOM_TEST_DATA
                     "/reader/not_well_formed.xml: it is not a well-formed E-BOM file: parsing stopped at line 11, "
                     "column 3 (mismatched tag)\n");
  ScratchFolder scratch;
  std::ofstream(scratch / "parts_only.xml")
      << "<E-BOM>\n<Document Name=\"Plate\" Identifier=\"Plate\" FilePath=\"plate.prt\"/>\n</E-BOM>\n";
  Outcome rootless = Ebom({"show", scratch / "parts_only.xml"});
  EXPECT_EQ(rootless.code, 2);
  EXPECT_EQ(Lines(rootless.err).back(), "ebom: cannot read " + scratch / "parts_only.xml" + ": it has no root assembly");
  Outcome empty = Ebom({"json", TORVEBOM_TEST_DATA "/reader/no_ebom_element.xml"});
  EXPECT_EQ(empty.code, 2);
  EXPECT_EQ(empty.err, "ebom: " TORVEBOM_TEST_DATA
                       "/reader/no_ebom_element.xml: not an E-BOM file: well-formed XML without an E-BOM element\n");
}

TEST(EbomBadUse, OutputThatCannotBeWrittenIsAnError) {
  Outcome run = Ebom({"json", kMachine}, "/dev/full");
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "ebom: cannot write the output: No space left on device\n");
}

TEST(EbomHelp, EverySubcommandAnswersHelp) {
  for (const char* command : {"show", "json", "check", "convert", "dot", "bench"}) {
    Outcome run = Ebom({command, "--help"});
    EXPECT_EQ(run.code, 0) << command;
    EXPECT_NE(run.out.find(std::string("Usage: ebom ") + command), std::string::npos) << command;
    EXPECT_NE(run.out.find("--keep-missing"), std::string::npos) << command;
  }
  Outcome run = Ebom({"--help"});
  EXPECT_EQ(run.code, 0);
  for (const char* command : {"show", "json", "check", "convert", "dot", "bench"})
    EXPECT_NE(run.out.find(std::string("  ") + command), std::string::npos) << command;
}

TEST(EbomBench, MeasuresOneFileInJson) {
  Outcome run = Ebom({"bench", "--json", kBracket});
  ASSERT_EQ(run.code, 0) << run.err;
  nlohmann::json figures = nlohmann::json::parse(run.out);
  EXPECT_EQ(figures["file"], kBracket);
  EXPECT_EQ(figures["instances"], 4);
  EXPECT_EQ(figures["documents"], 4);
  EXPECT_GT(figures["bytes"].get<long long>(), 3000);
  EXPECT_GE(figures["peakBytes"].get<long long>(), figures["peakBytesBefore"].get<long long>());
  for (const char* step : {"header", "load", "import", "release", "total"})
    EXPECT_GE(figures["seconds"][step].get<double>(), 0.0) << step;
  Outcome text = Ebom({"bench", kBracket});
  EXPECT_EQ(text.code, 0);
  EXPECT_EQ(Lines(text.out)[0], kBracket + ": 0.0 MB, 4 instances, 4 documents, 3 references");
}

}  // namespace
