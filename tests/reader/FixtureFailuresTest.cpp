// Files that are not good E-BOM files, through the whole reading road: the result, the
// messages a user sees, the partial model handed out, and files that cannot be read.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "RoadTestSupport.h"

using namespace readertest;

namespace {

// One row of the failure table. A line of 0 makes the test expect no Assert message at all, and
// the column and reason are then not looked at.
struct FailureCase {
  const char* file;
  TORVResult result;
  // Where the fatal-error report puts the fault (line 0: no report) and the driver's
  // reason for it.
  int line;
  int column;
  const char* reason;
  // Whether GetEBOMObject hands out a model. When false the test returns before it reads the root
  // name, the identifier and the children, so such rows leave them empty.
  bool model;
  const char* rootName;
  const char* rootIdentifier;
  std::vector<Node> children;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. A failing row is then printed as its file name instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.file; }

// TORV_E_NOTDONE does not mean that no model exists: empty.xml and no_ebom_element.xml give none,
// while a file that breaks after its Root was read keeps what was built up to that point. The
// result and the model flag are therefore stated separately in each row.
std::vector<FailureCase> FailureCases() {
  return {
      {"empty.xml", TORV_E_NOTDONE, 1, 1, "no element found", false, "", "", {}},
      // Well-formed, but its root element is spelled E-Bom.
      {"no_ebom_element.xml", TORV_E_NOTDONE, 0, 0, "", false, "", "", {}},
      // Columns count from 1: the name after "</" is the 3rd.
      {"not_well_formed.xml", TORV_E_NOTDONE, 11, 3, "mismatched tag", true, "Broken", "Broken",
       {Plain("Closed.1"), Plain("Open.1")}},
      {"truncated.xml", TORV_E_NOTDONE, 17, 1, "unclosed token", true, "Cut Short", "CutShort",
       {Plain("Whole.1").At({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}).Links("Whole", "none", "none", "none")}},
      {"bad_utf8.xml", TORV_E_NOTDONE, 10, 17, "not well-formed (invalid token)", true, "Bad Bytes", "BadBytes",
       {Plain("Good.1")}},
      {"nul_byte.xml", TORV_E_NOTDONE, 10, 17, "not well-formed (invalid token)", true, "Nul Byte", "NulByte",
       {Plain("Good.1")}},
      // Stopped at the start tag that would expand the entities, before its child exists.
      {"entity_bomb.xml", TORV_E_NOTDONE, 21, 1, "limit on input amplification factor", true, "Laughs", "Laughs",
       {}},
      // The external entity is reported and skipped: T1 keeps 0.
      {"external_entity.xml", TORV_S_OK, 0, 0, "", true, "Outside", "Outside",
       {Plain("Leak.1").Links("Leak", "none", "none", "none")}},
  };
}

class FixtureFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FixtureFailure, ResultMessagesAndThePartialModel) {
  const FailureCase& c = GetParam();
  std::string path = ReaderFixture(c.file);
  Road road(path);
  EXPECT_EQ(road.LoadAll(), c.result);
  const std::vector<Captured>& messages = road.loadMessages;
  bool failed = c.result.IsFailure();
  // The summary line must appear exactly once on failure and not at all on success, as for
  // external_entity.xml. It quotes the path just as it was given to the Road.
  EXPECT_EQ(CountOf(messages, TORVMessageKind::Error, "XML Parsing of " + path + " failed.\n"), failed ? 1 : 0);
  if (c.line != 0) {
    // For not_well_formed.xml this gives "Fatal error at line = 11, col = 3, public Id = , system
    // id = " followed by the path and a line break.
    std::string fatal = "Fatal error at line = " + std::to_string(c.line) + ", col = " + std::to_string(c.column) +
                        ", public Id = , system id = " + path + "\n";
    EXPECT_EQ(CountOf(messages, TORVMessageKind::Assert, ""), 1);
    EXPECT_EQ(CountOf(messages, TORVMessageKind::Assert, fatal), 1) << "expected " << fatal;
    // The position comes as an Assert message, but the reason is an Error message, the same kind
    // as the summary line.
    EXPECT_EQ(CountOf(messages, TORVMessageKind::Error, c.reason), 1) << c.reason;
  } else {
    EXPECT_EQ(CountOf(messages, TORVMessageKind::Assert, ""), 0);
  }
  // The Root's unit, when the file got that far, is still read.
  EXPECT_EQ(road.Unit(), std::string(c.file) == "no_ebom_element.xml" ? TORV_UNIT_INCH : TORV_UNIT_MILLIMETER);

  // Starts as null, so a call that sets nothing counts as handing out no model.
  TORVEBOMObject* model = nullptr;
  EXPECT_EQ(road->GetEBOMObject(model), c.model ? TORV_S_OK : TORV_E_NOTDONE);
  // The flag and the pointer must agree before going on, because the lines below use the root node
  // and the root document.
  ASSERT_EQ(model != nullptr, c.model);
  if (!c.model) return;
  Node root = Plain(c.rootName).Id(c.rootIdentifier).At(kIdentity);
  for (const Node& child : c.children) root.children.push_back(child.name);
  ExpectTree(road.RootNode(), root, c.children);
  TORVString name;
  road.RootDocument()->GetName(name);
  EXPECT_EQ(Utf8(name), c.rootName);
}

INSTANTIATE_TEST_SUITE_P(Files, FixtureFailure, ::testing::ValuesIn(FailureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so the text from the first dot on is cut: "bad_utf8.xml"
                           // becomes "bad_utf8". Two rows must not share a stem.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// Every text a user can read from the model: documents, nodes and property sets.
std::vector<std::string> ModelTexts(const Road& road) {
  std::vector<std::string> texts;
  TORVEBOMDocumentObjectHandle document = road.RootDocument();
  if (document.IsValid()) {
    texts.push_back(DocumentText(document));
    for (const std::string& set : PropertySets(*document)) texts.push_back(set);
  }
  // An explicit stack walks the whole tree. The last child pushed is visited first, so the texts
  // do not come in document order; the callers search each text by itself and do not depend on the
  // order.
  std::vector<TORVEBOMChildObjectHandle> pending{road.RootNode()};
  while (!pending.empty()) {
    TORVEBOMChildObjectHandle node = pending.back();
    pending.pop_back();
    // The root handle is pushed without a check, so validity is tested here before anything is
    // dereferenced.
    if (!node.IsValid()) continue;
    // One buffer serves all four getters, so each value is copied out through Utf8 before the next
    // call.
    TORVString text;
    node->GetName(text);
    texts.push_back(Utf8(text));
    node->GetIdentifier(text);
    texts.push_back(Utf8(text));
    node->GetConfigName(text);
    texts.push_back(Utf8(text));
    node->GetRefLinkId(text);
    texts.push_back(Utf8(text));
    for (const std::string& set : PropertySets(*node)) texts.push_back(set);
    for (int i = 0; i < ChildCount(node); ++i) pending.push_back(ChildAt(node, i));
  }
  return texts;
}

TEST(FixtureFailureContent, ExternalEntityContentAppearsNowhere) {
  std::string path = ReaderFixture("external_entity.xml");
  Road road(path);
  ASSERT_EQ(road.LoadAll(), TORV_S_OK);
  // The reference is reported as a warning naming the entity's system identifier.
  EXPECT_EQ(CountOf(road.loadMessages, TORVMessageKind::Warning,
                    "Warning at line = 14, col = 5, public Id = , system id = secret.txt\n"),
            1);
  for (const std::string& text : ModelTexts(road)) {
    EXPECT_EQ(text.find("TORVEBOM-SECRET-MARKER"), std::string::npos) << text;
    EXPECT_EQ(text.find("4242"), std::string::npos) << text;
  }
  // The search is case-sensitive: the expected warning names secret.txt in lower case and does not
  // match "SECRET".
  for (const Captured& message : road.loadMessages) EXPECT_EQ(message.second.find("SECRET"), std::string::npos);
  Transform transform{};
  NodeAt(road.RootNode(), "Leak.1")->GetTransform(transform.data());
  // The nine rotation values come first, so index 9 is the first translation value, T1.
  EXPECT_EQ(transform[9], 0.0);
}

TEST(FixtureFailureContent, IllFormedBytesLeaveNoReplacementCharacter) {
  for (const char* file : {"bad_utf8.xml", "nul_byte.xml"}) {
    SCOPED_TRACE(file);
    Road road(ReaderFixture(file));
    // The result is not checked here; the table above already expects TORV_E_NOTDONE with a
    // partial model for both files.
    road.LoadAll();
    for (const std::string& text : ModelTexts(road)) {
      // These three bytes are U+FFFD in UTF-8, the character decoders commonly put in place of
      // bytes they cannot read.
      EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << text;
    }
  }
}

// What the road gives for a file that cannot be read: the header falls back to
// millimetre (warning twice), the load fails with no model.
struct Unreadable {
  TORVResult header;
  TORVResult load;
  bool model;
  TORVUnit unit;
  int headerWarnings;
  int loadWarnings;
  int failureLines;
  int reasonLines;
};

Unreadable ReadThrough(const std::string& path, const std::string& reason) {
  Road road(path);
  // A braced list is evaluated from left to right, so the header is read first, then the load
  // runs, and the unit and the message counts are taken after both. Reordering the fields of
  // Unreadable would change what is measured.
  Unreadable outcome{road.LoadHeader(), road.Load(), road.Model() != nullptr, road.Unit(),
                     CountOf(road.headerMessages, TORVMessageKind::WarningEvent, kNoUnitWarning),
                     CountOf(road.loadMessages, TORVMessageKind::WarningEvent, kNoUnitWarning),
                     CountOf(road.loadMessages, TORVMessageKind::Error, "XML Parsing of " + path + " failed.\n"),
                     CountOf(road.loadMessages, TORVMessageKind::Error, reason)};
  return outcome;
}

// Gives one bool instead of assertions, so that a forked child can turn it into its exit status.
bool IsUnreadableOutcome(const Unreadable& o) {
  return o.header == TORV_S_OK && o.load == TORV_E_NOTDONE && !o.model && o.unit == TORV_UNIT_MILLIMETER &&
         o.headerWarnings == 2 && o.loadWarnings == 1 && o.failureLines == 1 && o.reasonLines == 1;
}

TEST(FixtureFailureRoad, MissingFileAndFolder) {
  TempDir dir;
  // The folder carries the .xml ending because LoadHeader refuses other extensions with
  // TORV_E_INVALIDARG.
  std::filesystem::create_directory(dir.Path() + "/folder.xml");
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.Path() + "/absent.xml", "Cannot open the XML file " + dir.Path() + "/absent.xml: No such file"},
      {dir.Path() + "/folder.xml", "Cannot read the XML file " + dir.Path() + "/folder.xml: it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Unreadable outcome = ReadThrough(c.path, c.reason);
    EXPECT_EQ(outcome.header, TORV_S_OK);
    EXPECT_EQ(outcome.load, TORV_E_NOTDONE);
    EXPECT_TRUE(IsUnreadableOutcome(outcome));
  }
}

TEST(FixtureFailureRoad, FileWithoutReadPermission) {
  TempDir dir;
  std::string file = dir.Path() + "/locked.xml";
  std::filesystem::copy_file(ReaderFixture("complete_model.xml"), file);
  // The unprivileged user must be able to pass through the folder, so that the file's own mode is
  // what stops the open.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  std::string reason = "Cannot open the XML file " + file + ": Permission denied";
  if (::geteuid() != 0) {
    EXPECT_TRUE(IsUnreadableOutcome(ReadThrough(file, reason)));
    return;
  }
  // Root reads every file: read it as an unprivileged user in a child process.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group has to change first: once setuid has given up root, the process may no longer
    // change its group.
    bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
    // _exit runs no destructors or exit handlers, so the child neither destroys dir nor goes on
    // with the remaining tests. Status 0 needs both the dropped rights and the expected outcome.
    _exit(dropped && IsUnreadableOutcome(ReadThrough(file, reason)) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status and fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FixtureFailureRoad, HeaderOnlyForAnXmlExtension) {
  TempDir dir;
  struct Case {
    const char* name;
    TORVResult header;
  };
  // Case does not matter, but the name must end in the extension: "model.xml.bak" has it in the
  // middle and "modelxml" lacks the dot.
  const Case cases[] = {
      {"capitals.XML", TORV_S_OK},
      {"mixed.Xml", TORV_S_OK},
      {"model.txt", TORV_E_INVALIDARG},
      {"model.xml.bak", TORV_E_INVALIDARG},
      {"modelxml", TORV_E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = dir.Path() + "/" + c.name;
    // This fixture gives INCH from the header and METER from the load, so the unit shows which of
    // the two steps set it last.
    std::filesystem::copy_file(ReaderFixture("two_units.xml"), file);
    Road road(file);
    EXPECT_EQ(road.LoadHeader(), c.header);
    bool accepted = c.header == TORV_S_OK;
    EXPECT_EQ(road.Unit(), accepted ? TORV_UNIT_INCH : TORV_UNIT_NONE);
    EXPECT_EQ(road.Header(TORVDocumentInformation::UNITS), accepted ? "INCH" : "(none)");
    EXPECT_EQ(road.Header(TORVDocumentInformation::FILE_NAME), accepted ? c.name : "(none)");
    // A refused extension shows only in the result; no message is sent.
    EXPECT_TRUE(road.headerMessages.empty());
    // Loading does not look at the extension.
    EXPECT_EQ(road.Load(), TORV_S_OK);
    EXPECT_EQ(road.Unit(), TORV_UNIT_METER);
  }
}

}  // namespace
