// The bundled E-BOM files must work from any checkout: their header is the writer's,
// every document file they name is relative to them and present, except the ones
// that are missing on purpose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Sample {
  const char* file;
  std::set<std::string> missing;  // FilePath values whose files must be absent
};

const Sample kSamples[] = {
    {TORVEBOM_EXAMPLES "/bracket/bracket.xml", {}},
    {TORVEBOM_EXAMPLES "/machine/machine.xml", {"parts/encoder_e50.prt", "parts/cable_gland_m20.prt"}},
    {TORVEBOM_EXAMPLES "/building/building.xml", {}},
    {TORVEBOM_TEST_DATA "/reader/complete_model.xml", {"parts/valve_dn50.prt"}},
};

std::string Read(const std::string& path) {
  // Binary mode keeps the bytes as they are, so a carriage return reaches the test that looks for
  // one. A file that cannot be opened gives an empty text, which then fails the header comparison.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsFile(const std::string& path) {
  struct stat info;
  // A folder at that path does not count as a file.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Keeps the trailing slash, so a relative path can be appended directly: "a/b.xml" gives "a/".
// Without a slash, npos + 1 wraps to 0 and the result is empty, which means the current folder.
std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

TEST(Examples, BeginWithTheWritersHeader) {
  // Compared byte for byte, so the double space before Version and the space before the line break
  // belong to it.
  const std::string header =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- Data generated with Calyx 2025 1.0.1 E-Bom XML Generator -->\n"
      "<E-BOM xmlns=\"http://schemas.torvebom.example/Lumen/Schema/E-Bom\"  Version=\"0.2\" "
      "xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n"
      " xsi:schemaLocation=\"http://schemas.torvebom.example/Lumen/Schema/E-BOM.xsd\" >\n<Document ";
  for (const Sample& sample : kSamples) {
    std::string text = Read(sample.file);
    EXPECT_EQ(text.compare(0, header.size(), header), 0) << sample.file;
    // The closing tag and its line break are 9 characters. A shorter text is taken whole, because
    // size() - 9 would wrap and make substr throw.
    EXPECT_EQ(text.substr(text.size() < 9 ? 0 : text.size() - 9), "</E-BOM>\n") << sample.file;
    EXPECT_EQ(text.find('\r'), std::string::npos) << sample.file;
    EXPECT_EQ(text.find("\n "), text.find("\n xsi:schemaLocation")) << sample.file << ": indented line";
  }
}

TEST(Examples, NameDocumentFilesRelativeToThemselvesAndShipThem) {
  const std::string key = "FilePath=\"";
  for (const Sample& sample : kSamples) {
    std::string text = Read(sample.file);
    std::set<std::string> absent;
    int documents = 0;
    // The key includes the opening quote, so `begin` is the first character of the value and the
    // next quote ends it.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      std::size_t begin = at + key.size();
      std::string path = text.substr(begin, text.find('"', begin) - begin);
      ++documents;
      EXPECT_FALSE(path.empty()) << sample.file;
      // Still defined for an empty path, for which path[0] is the null character.
      EXPECT_NE(path[0], '/') << sample.file << ": " << path;
      EXPECT_EQ(path.find('\\'), std::string::npos) << sample.file << ": " << path;
      if (!IsFile(Folder(sample.file) + path)) absent.insert(path);
    }
    // Without this, a text in which the key never occurs would pass for samples that expect
    // nothing missing.
    EXPECT_GT(documents, 3) << sample.file;
    // Works in both directions: an absent file that is not listed fails, and so does a listed one
    // that exists.
    EXPECT_EQ(absent, sample.missing) << sample.file;
  }
}

TEST(Examples, TheMachineHasOneDocumentMarkedMissingAndOneWithoutItsFile) {
  std::string text = Read(TORVEBOM_EXAMPLES "/machine/machine.xml");
  EXPECT_NE(text.find("Identifier=\"Encoder\" FilePath=\"parts/encoder_e50.prt\" SourceUuid=\"encoder_e50.prt\" "
                      "DocumentType=\"Part\" Missing=\"True\"/>"),
            std::string::npos);
  // The tag closes right after DocumentType, so this document carries no Missing mark although its
  // file is absent.
  EXPECT_NE(text.find("Identifier=\"CableGland\" FilePath=\"parts/cable_gland_m20.prt\" "
                      "SourceUuid=\"cable_gland_m20.prt\" DocumentType=\"Part\"/>"),
            std::string::npos);
  std::string::size_type first = text.find("Missing=\"True\"");
  // The first mark is the encoder's, required above; searching on from the next character proves
  // that there is no second.
  EXPECT_EQ(text.find("Missing=\"True\"", first + 1), std::string::npos);
}

}  // namespace
