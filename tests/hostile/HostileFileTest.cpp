// Hostile E-BOM files through the whole reading road, one table: each case gives its
// result codes, a message the user sees, the shape of the model it leaves, and stays
// within its memory bound and deadline. Every load runs in a forked child, so that a
// crash, a hang or a blocking open fails one case instead of the test program, and so
// that peak memory is the load's own. Files too big to commit are generated.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "IsolatedHost.h"
#include "IsolatedLoad.h"
#include "platform/base/TORVResult.h"
#include "tests/support/TestFiles.h"

namespace hostiletest {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kMillion = 1000000;
constexpr int kDeadlineSeconds = kSanitized ? 120 : 60;
// What a person runs on the same file, the whole model written out as JSON. The
// deadline only tells a hang from a slow run on a loaded machine; how long each case
// takes is printed and kept with the benchmark figures.
constexpr int kHostDeadlineSeconds = kDeadlineSeconds;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string Fixture(const std::string& name) { return std::string(TORVEBOM_TEST_DATA) + "/hostile/" + name; }

// The text before and after the children of a one-document E-BOM file.
std::string Opening(const std::string& name) {
  return kHead + "<E-BOM Version=\"0.2\">\n<Document Name=\"" + name + "\" Identifier=\"" + name +
         ".asm\" FilePath=\"" + name + ".asm\" Type=\"Assembly\">\n<Exposition Version=\"0.2\">\n<Structure>\n" +
         "<Root Name=\"" + name + "\" Identifier=\"" + name + "\" Unit=\"MILLIMETER\">\n";
}
const std::string kClosing = "</Root>\n</Structure>\n</Exposition>\n</Document>\n</E-BOM>\n";

// A loopback port that listens and accepts nothing: a fetch of a URL naming it would
// leave a connection in its queue.
class Listener {
 public:
  Listener() : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(m_socket, 4) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    m_port = ntohs(address.sin_port);
  }
  ~Listener() {
    if (m_socket >= 0) ::close(m_socket);
  }
  int Port() const { return m_port; }
  bool WasConnected() const {
    int connection = ::accept(m_socket, nullptr, nullptr);
    if (connection < 0) return false;
    ::close(connection);
    return true;
  }

 private:
  int m_socket;
  int m_port = 0;
};

struct Context {
  const TempDir& dir;
  const Listener& listener;
  // Generated files are this many times smaller: the front ends take them at a tenth.
  std::size_t scale = 1;
};

struct HostileCase {
  const char* label;
  // Answers the path of the file to load: a fixture, or a file generated in the folder.
  std::function<std::string(const Context&)> file;
  std::uint32_t headerResult;
  std::uint32_t loadResult;
  bool hasModel;
  long rootChildren;  // -1: no root assembly
  long nodes;         // all nodes, the root included; -1: not checked
  long depth;         // the root alone is 1; -1: not checked
  const char* message;  // a line the user sees, found among the messages
  // Peak memory: at most `perByte` times the file size plus `baseMiB` (doubled, and
  // the base raised, under the sanitizers).
  double perByte;
  std::size_t baseMiB;
  const char* marker;  // text that must reach neither the model nor any message
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.label; }

std::string Generate(const Context& context, const std::string& name, const std::function<void(FileMaker&)>& body) {
  std::string path = context.dir.File(name);
  FileMaker maker(path);
  body(maker);
  EXPECT_TRUE(maker.Close()) << "cannot write " << path;
  return path;
}

std::string NestedChildren(const Context& context) {
  return Generate(context, "nested.xml", [&](FileMaker& out) {
    out << Opening("Deep");
    out.Repeat("<Child Name=\"N\">", kMillion / context.scale);
    out.Repeat("</Child>", kMillion / context.scale);
    out << "\n" << kClosing;
  });
}

std::string SiblingChildren(const Context& context) {
  return Generate(context, "siblings.xml", [&](FileMaker& out) {
    out << Opening("Wide");
    out.Repeat("<Child Name=\"S\"/>\n", kMillion / context.scale);
    out << kClosing;
  });
}

std::string HugeAttribute(const Context& context) {
  return Generate(context, "huge_attribute.xml", [&](FileMaker& out) {
    out << Opening("Huge") << "<Child Name=\"";
    out.Repeat("n", 100 * kMiB / context.scale);
    out << "\"/>\n" << kClosing;
  });
}

std::string HugeText(const Context& context) {
  return Generate(context, "huge_text.xml", [&](FileMaker& out) {
    out << Opening("Text") << "<Child Name=\"Long.1\"><Position><V1>";
    out.Repeat(" ", 100 * kMiB / context.scale);
    out << "2.5</V1></Position></Child>\n" << kClosing;
  });
}

std::string ManyAttributes(const Context& context) {
  return Generate(context, "many_attributes.xml", [&](FileMaker& out) {
    out << Opening("Many") << "<Child Name=\"Crowded.1\"";
    for (std::size_t i = 0; i < 100000 / context.scale; ++i) out << " a" + std::to_string(i) + "=\"v\"";
    out << "/>\n" << kClosing;
  });
}

const char kSecret[] = "TORVEBOM-HOSTILE-SECRET-5C1E";

std::string ExternalLocalFile(const Context& context) {
  Generate(context, "secret.txt", [](FileMaker& out) { out << kSecret; });
  return Generate(context, "external_local.xml", [&](FileMaker& out) {
    out << kHead << "<!DOCTYPE E-BOM [\n<!ENTITY leak SYSTEM \"file://" + context.dir.File("secret.txt") +
                        "\">\n<!ENTITY near SYSTEM \"secret.txt\">\n]>\n";
    std::string opening = Opening("Outside");
    out << opening.substr(kHead.size()) << "<Child Name=\"Leak.1\"><RefLink Id=\"Leak\"/><Position><T1>&leak;</T1>"
        << "<T2>&near;</T2></Position></Child>\n" << kClosing;
  });
}

std::string ExternalUrl(const Context& context) {
  return Generate(context, "external_url.xml", [&](FileMaker& out) {
    out << kHead << "<!DOCTYPE E-BOM [\n<!ENTITY remote SYSTEM \"http://127.0.0.1:" +
                        std::to_string(context.listener.Port()) + "/" + kSecret + "\">\n]>\n";
    std::string opening = Opening("Remote");
    out << opening.substr(kHead.size()) << "<Child Name=\"Fetch.1\"><Position><T1>&remote;</T1></Position></Child>\n"
        << kClosing;
  });
}

// A FIFO opened for reading blocks until a writer comes: the load may only stat it.
std::string FifoFilePath(const Context& context) {
  std::string fifo = context.dir.File("pipe.prt");
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  return Generate(context, "fifo.xml", [&](FileMaker& out) {
    out << Opening("Piped") << "<Child Name=\"Pipe.1\"><RefLink Id=\"Pipe\"/></Child>\n"
        << "</Root>\n</Structure>\n</Exposition>\n</Document>\n"
        << "<Document Name=\"Pipe\" Identifier=\"Pipe\" FilePath=\"pipe.prt\" Type=\"prt\"/>\n</E-BOM>\n";
  });
}

// The input itself names a device: the prescan must not read /dev/zero for ever.
std::string InputLinkedToDevZero(const Context& context) {
  std::string link = context.dir.File("zero.xml");
  EXPECT_EQ(::symlink("/dev/zero", link.c_str()), 0);
  return link;
}

std::function<std::string(const Context&)> Kept(const char* name) {
  return [name](const Context&) { return Fixture(name); };
}

const HostileCase kCases[] = {
    {"entity_expansion_bomb", Kept("entity_expansion_bomb.xml"), TORV_S_OK, TORV_E_NOTDONE, true, 0, 1, 1,
     "amplification", 4.0, 16, nullptr},
    {"external_entity_local_file", ExternalLocalFile, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "warning: Warning at line = ",
     4.0, 16, kSecret},
    {"external_entity_url", ExternalUrl, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "warning: Warning at line = ", 4.0, 16,
     nullptr},
    {"million_nested_children", NestedChildren, TORV_S_OK, TORV_S_OK, true, 1, 1000001, 1000001, "", 40.0, 64, nullptr},
    {"million_sibling_children", SiblingChildren, TORV_S_OK, TORV_S_OK, true, 1000000, 1000001, 2, "", 32.0, 64, nullptr},
    {"hundred_megabyte_attribute", HugeAttribute, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "", 8.0, 64, nullptr},
    {"hundred_megabyte_text_in_v", HugeText, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "", 4.0, 64, nullptr},
    {"hundred_thousand_attributes", ManyAttributes, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "", 32.0, 64, nullptr},
    {"duplicate_attributes", Kept("duplicate_attributes.xml"), TORV_S_OK, TORV_E_NOTDONE, true, 0, 1, 1,
     "duplicate attribute", 4.0, 16, nullptr},
    {"ill_formed_utf8_in_name", Kept("ill_formed_utf8_in_name.xml"), TORV_S_OK, TORV_E_NOTDONE, true, 1, 2, 2,
     "not well-formed (invalid token)", 4.0, 16, nullptr},
    {"nul_byte", Kept("nul_byte.xml"), TORV_S_OK, TORV_E_NOTDONE, true, 1, 2, 2, "not well-formed (invalid token)", 4.0,
     16, nullptr},
    {"utf16_with_bom", Kept("utf16le_with_bom.xml"), TORV_S_OK, TORV_S_OK, true, 2, 3, 2, "", 4.0, 16, nullptr},
    {"utf16_big_endian_with_bom", Kept("utf16be_with_bom.xml"), TORV_S_OK, TORV_S_OK, true, 2, 3, 2, "", 4.0, 16, nullptr},
    {"utf16_without_bom", Kept("utf16le_without_bom.xml"), TORV_S_OK, TORV_S_OK, true, 2, 3, 2, "", 4.0, 16, nullptr},
    {"ends_inside_a_tag", Kept("ends_inside_tag.xml"), TORV_S_OK, TORV_E_NOTDONE, true, 1, 2, 2, "unclosed token", 4.0, 16,
     nullptr},
    {"reflink_cycles", Kept("reflink_cycles.xml"), TORV_S_OK, TORV_S_OK, true, 4, 7, 4, "", 4.0, 16, nullptr},
    {"filepath_outside_and_devices", Kept("filepath_outside_and_devices.xml"), TORV_S_OK, TORV_S_OK, true, 3, 4, 2, "", 4.0,
     16, nullptr},
    {"input_is_a_link_to_dev_zero", InputLinkedToDevZero, TORV_S_OK, TORV_E_NOTDONE, false, -1, -1, -1,
     "not well-formed (invalid token)", 4.0, 16, nullptr},
    {"filepath_names_a_fifo", FifoFilePath, TORV_S_OK, TORV_S_OK, true, 1, 2, 2, "", 4.0, 16, nullptr},
};

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, GiveTheirResultMessageAndShapeWithinBounds) {
  const HostileCase& c = GetParam();
  TempDir dir;
  Listener listener;
  ASSERT_NE(listener.Port(), 0);
  std::string path = c.file(Context{dir, listener});
  std::size_t size = FileSize(path);
  LoadReport report = LoadInChild(path, c.marker != nullptr ? c.marker : "", kDeadlineSeconds);
  ASSERT_TRUE(report.finished) << report.failure;
  EXPECT_EQ(report.headerResult, c.headerResult);
  EXPECT_EQ(report.loadResult, c.loadResult) << report.messages;
  EXPECT_EQ(report.hasModel, c.hasModel);
  EXPECT_EQ(report.rootChildren, c.rootChildren) << report.messages;
  if (c.nodes >= 0) {
    EXPECT_EQ(report.nodes, c.nodes);
  }
  if (c.depth >= 0) {
    EXPECT_EQ(report.depth, c.depth);
  }
  // A load that succeeds reports no error, whatever it had to skip.
  if (c.loadResult == TORV_S_OK) {
    EXPECT_EQ(report.messages.find("error: "), std::string::npos) << report.messages;
  }
  if (*c.message != '\0') {
    EXPECT_NE(report.messages.find(c.message), std::string::npos) << report.messages;
  }
  if (c.marker != nullptr) {
    EXPECT_FALSE(report.markerInModel);
    EXPECT_EQ(report.messages.find(c.marker), std::string::npos) << report.messages;
  }
  EXPECT_FALSE(listener.WasConnected()) << "the load connected to a URL named in the file";
  EXPECT_EQ(report.leaks, 0);
  if (std::string(c.label) == "hundred_megabyte_attribute") {
    EXPECT_EQ(report.longestName, static_cast<long>(100 * kMiB));
  }
  const double perByte = kSanitized ? 2 * c.perByte : c.perByte;
  const std::size_t baseMiB = kSanitized ? 4 * c.baseMiB + 256 : c.baseMiB;
  const double bound = perByte * static_cast<double>(size) + static_cast<double>(baseMiB * kMiB);
  EXPECT_LE(static_cast<double>(report.peakGrowthKiB) * 1024.0, bound)
      << "file " << size << " bytes, peak growth " << report.peakGrowthKiB << " KiB";
  std::printf("[ %s ] file %zu bytes, peak growth %ld KiB (%.1f per byte), %ld ms\n", c.label, size,
              report.peakGrowthKiB, size > 0 ? report.peakGrowthKiB * 1024.0 / static_cast<double>(size) : 0.0,
              report.milliseconds);
}

// The same files through `ebom json`: it ends by its deadline, crashes on none of them,
// and exits 0 exactly where the load succeeds (2, with a sentence, where it fails).
TEST_P(HostileFiles, PassThroughTheHostsJsonWithinItsDeadline) {
  const HostileCase& c = GetParam();
  TempDir dir;
  Listener listener;
  ASSERT_NE(listener.Port(), 0);
  std::string path = c.file(Context{dir, listener});
  HostReport report = RunHostInChild({"json", "-q", path}, kHostDeadlineSeconds);
  ASSERT_TRUE(report.finished) << "ebom json was still running after " << kHostDeadlineSeconds << " s";
  EXPECT_EQ(report.errors.find("Sanitizer"), std::string::npos) << report.errors;
  const bool loads = c.loadResult == TORV_S_OK && c.rootChildren >= 0;
  EXPECT_EQ(report.exitCode, loads ? 0 : 2) << report.errors;
  if (!loads) {
    EXPECT_NE(report.errors.find("ebom: cannot read "), std::string::npos) << report.errors;
  }
  if (c.marker != nullptr) {
    EXPECT_EQ(report.errors.find(c.marker), std::string::npos) << report.errors;
  }
  EXPECT_FALSE(listener.WasConnected()) << "ebom connected to a URL named in the file";
  std::printf("[ %s ] ebom json in %ld ms\n", c.label, report.milliseconds);
}

// Every front end over the same files, generated ones at a tenth of their size (the
// whole size goes through json above): each ends by its deadline without a sanitizer
// report, with exit 0 or 1 and output that parses where the load succeeds, else exit
// 2 and one line that says why; within a memory bound linear in the file.
struct FrontEnd {
  const char* label;
  std::vector<std::string> words;  // {file}, {example}, {out} replaced
  const char* output;              // the file whose bytes are checked: "" none, "stdout"
  bool json;                       // the output is JSON text (one document or one per line)
};

std::vector<FrontEnd> FrontEnds() {
  return {
      {"bom indented", {"bom", "-q", "{file}"}, "", false},
      {"bom flat", {"bom", "-q", "--view", "flat", "{file}"}, "", false},
      {"bom consolidated", {"bom", "-q", "--view", "consolidated", "{file}"}, "", false},
      {"bom single-level", {"bom", "-q", "--view", "single-level", "{file}"}, "", false},
      {"bom csv", {"bom", "-q", "--format", "csv", "{file}"}, "", false},
      {"bom tsv", {"bom", "-q", "--format", "tsv", "{file}"}, "", false},
      {"bom json", {"bom", "-q", "--format", "json", "{file}"}, "stdout", true},
      {"bom xlsx", {"bom", "-q", "--format", "xlsx", "-o", "{out}/table.xlsx", "{file}"}, "{out}/table.xlsx", false},
      {"where-used", {"where-used", "-q", "{file}", "N"}, "", false},
      {"diff with an example", {"diff", "-q", "{file}", "{example}"}, "", false},
      {"diff with itself", {"diff", "-q", "--format", "json", "{file}", "{file}"}, "stdout", true},
      {"check json", {"check", "-q", "--format", "json", "{file}"}, "stdout", true},
      {"json findings", {"json", "-q", "--findings", "{file}"}, "stdout", true},
      {"html", {"html", "-q", "{file}", "-o", "{out}/page.html"}, "{out}/page.html", false},
      {"dot", {"dot", "-q", "{file}"}, "", false},
      {"pack", {"pack", "-q", "--allow-outside", "{file}", "{out}/pack"}, "", false},
      {"batch", {"check", "-q", "--jobs", "2", "--jsonl", "{out}/records.jsonl", "{file}", "{example}"},
       "{out}/records.jsonl", true},
      {"report", {"report", "{out}/records.jsonl"}, "", false},
  };
}

std::string Replaced(std::string word, const std::string& file, const std::string& out) {
  auto replace = [&word](const std::string& from, const std::string& to) {
    const std::size_t at = word.find(from);
    if (at != std::string::npos) word.replace(at, from.size(), to);
  };
  replace("{file}", file);
  replace("{example}", TORVEBOM_TEST_DATA "/../../examples/bracket/bracket.xml");
  replace("{out}", out);
  return word;
}

// JSON text, or JSON Lines.
bool IsJson(const std::string& text) {
  if (nlohmann::json::accept(text)) return true;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (!nlohmann::json::accept(text.substr(at, end - at))) return false;
    ++lines;
    at = end + 1;
  }
  return lines > 0;
}

TEST_P(HostileFiles, PassThroughEveryFrontEndWithinBounds) {
  const HostileCase& c = GetParam();
  TempDir dir;
  Listener listener;
  ASSERT_NE(listener.Port(), 0);
  const std::string path = c.file(Context{dir, listener, 10});
  const std::size_t size = FileSize(path);
  const bool loads = c.loadResult == TORV_S_OK && c.rootChildren >= 0;
  for (const FrontEnd& front : FrontEnds()) {
    SCOPED_TRACE(front.label);
    const std::string out = dir.File(std::string("out-") + front.label);
    std::filesystem::create_directories(out);
    std::vector<std::string> words;
    for (const std::string& word : front.words) words.push_back(Replaced(word, path, out));
    const std::string output = *front.output == '\0' ? std::string()
                               : std::string(front.output) == "stdout" ? out + "/stdout"
                                                                       : Replaced(front.output, path, out);
    const HostReport report =
        RunHostInChild(words, kHostDeadlineSeconds, std::string(front.output) == "stdout" ? output : std::string());
    ASSERT_TRUE(report.finished) << "still running after " << kHostDeadlineSeconds << " s";
    EXPECT_EQ(report.errors.find("Sanitizer"), std::string::npos) << report.errors;
    EXPECT_EQ(report.errors.find("runtime error"), std::string::npos) << report.errors;
    const bool batch = std::string(front.label) == "batch" || std::string(front.label) == "report";
    // A pack may refuse a file that names itself or a path it cannot pack, in one line.
    const bool refused = std::string(front.label) == "pack" && report.exitCode == 2 &&
                         report.errors.rfind("ebom: refusing to pack ", 0) == 0 &&
                         std::count(report.errors.begin(), report.errors.end(), '\n') == 1;
    if (refused) {
      std::printf("[ %s | pack ] refused: %s", c.label, report.errors.c_str());
    } else if (loads || batch) {
      EXPECT_LE(report.exitCode, batch ? 2 : 1) << report.errors;
      if (!output.empty() && (loads || batch)) {
        const std::string bytes = torvtest::ReadBytes(output);
        EXPECT_FALSE(bytes.empty());
        if (front.json) {
          EXPECT_TRUE(IsJson(bytes)) << bytes.substr(0, 200);
        }
        if (std::string(front.label) == "bom xlsx") {
          EXPECT_EQ(bytes.substr(0, 2), "PK");
        }
      }
    } else {
      EXPECT_EQ(report.exitCode, 2) << report.errors;
      EXPECT_EQ(std::count(report.errors.begin(), report.errors.end(), '\n'), 1) << report.errors;
      EXPECT_EQ(report.errors.rfind("ebom: ", 0), 0u) << report.errors;
    }
    if (c.marker != nullptr) {
      EXPECT_EQ(report.errors.find(c.marker), std::string::npos) << report.errors;
    }
    const double perByte = kSanitized ? 400.0 : 200.0;
    const double bound = perByte * static_cast<double>(size) + (kSanitized ? 1024.0 : 256.0) * kMiB;
    EXPECT_LE(static_cast<double>(report.peakKiB) * 1024.0, bound) << "file " << size << " bytes";
    std::printf("[ %s | %s ] exit %d in %ld ms, peak %ld KiB\n", c.label, front.label, report.exitCode,
                report.milliseconds, report.peakKiB);
  }
  EXPECT_FALSE(listener.WasConnected()) << "ebom connected to a URL named in the file";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace hostiletest
