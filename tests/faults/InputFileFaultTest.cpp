// The input file changes under a reading document: deleted or truncated between
// DoLoadHeader and DoLoad, or not readable at all. Each load fails with a message
// that names the file; what a truncated file gave before its cut is kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "IsolatedLoad.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVMessages.h"
#include "registry/TORVEBOMObject.h"
#include "tests/support/MessageCapture.h"

namespace faulttest {
namespace {

using hostiletest::LoadInChild;
using hostiletest::LoadReport;
using hostiletest::TempDir;

std::string SmallModel() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM Version=\"0.2\">\n"
      "<Document Name=\"Asm\" Identifier=\"asm.asm\" FilePath=\"asm.asm\" Type=\"Assembly\">\n"
      "<Exposition Version=\"0.2\">\n<Structure>\n<Root Name=\"Asm\" Identifier=\"Asm\" Unit=\"INCH\">\n";
  for (int i = 0; i < 50; ++i) text += "<Child Name=\"Part." + std::to_string(i) + "\"/>\n";
  return text + "</Root>\n</Structure>\n</Exposition>\n</Document>\n</E-BOM>\n";
}

void Write(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// The messages as a user reads them, one "<kind>: <text>" each.
std::string Text(const torvtest::MessageCapture& capture) {
  std::string text;
  for (const auto& message : capture.messages)
    text += std::string(TORVMessages::KindName(message.first)) + ": " + message.second;
  return text;
}

int RootChildren(TORVEBOMObject* model) {
  if (model == nullptr) return -1;
  TORVEBOMDocumentObjectHandle root;
  model->GetRootDocument(root);
  if (!root.IsValid()) return -1;
  TORVEBOMChildObjectHandle assembly;
  root->GetRootAssembly(assembly);
  if (!assembly.IsValid()) return -1;
  int count = 0;
  assembly->GetChildCount(count);
  return count;
}

enum class Change { Delete, TruncateHalf, TruncateEmpty };

struct ChangeCase {
  const char* label;
  Change change;
  const char* message;  // the driver's line, after "<path> "
  int rootChildren;     // of the model kept; -1: no model
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.label; }

class InputChangedBeforeLoad : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(InputChangedBeforeLoad, FailsWithAMessageAndKeepsWhatWasRead) {
  const ChangeCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("changing.xml");
  const std::string text = SmallModel();
  Write(path, text);
  torvtest::MessageCapture capture;
  TORVDocument* created = nullptr;
  ASSERT_EQ(TORVEBOMReaderCreateDocument(&created), 0u);
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.c_str())))));
  EXPECT_EQ(document->DoLoadHeader(), TORV_S_OK);
  EXPECT_EQ(document->GetUnit(), TORV_UNIT_INCH);
  switch (c.change) {
    case Change::Delete: ASSERT_EQ(::unlink(path.c_str()), 0); break;
    case Change::TruncateHalf: ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(text.size() / 2)), 0); break;
    case Change::TruncateEmpty: ASSERT_EQ(::truncate(path.c_str(), 0), 0); break;
  }
  EXPECT_EQ(document->DoLoad(), TORV_E_NOTDONE);
  TORVEBOMObject* model = nullptr;
  document->GetEBOMObject(model);
  EXPECT_EQ(RootChildren(model), c.rootChildren);
  document->LowerReference();
  EXPECT_NE(Text(capture).find(path + c.message), std::string::npos) << Text(capture);
  EXPECT_NE(Text(capture).find("error: XML Parsing of " + path + " failed.\n"), std::string::npos) << Text(capture);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputChangedBeforeLoad,
    ::testing::Values(ChangeCase{"deleted", Change::Delete, ": No such file or directory", -1},
                      // The first half of the file ends inside the start tag of Part.21.
                      ChangeCase{"truncated_to_half", Change::TruncateHalf, " is not well-formed at line ", 21},
                      ChangeCase{"truncated_to_nothing", Change::TruncateEmpty, " is not well-formed at line 1, column 1: no element found", -1}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

// As root the file is read in a child that runs as nobody (uid and gid 65534); others
// cannot read a file of mode 000 either.
TEST(UnreadableInput, FailsWithPermissionDeniedAndMillimetreHeader) {
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  const std::string path = dir.File("locked.xml");
  Write(path, SmallModel());
  const bool root = ::geteuid() == 0;
  ASSERT_EQ(::chmod(path.c_str(), root ? 0600 : 0000), 0);
  LoadReport report = LoadInChild(path, "", 60, [root] {
    return !root || (::setgid(65534) == 0 && ::setuid(65534) == 0);
  });
  ASSERT_TRUE(report.finished) << report.failure;
  EXPECT_EQ(report.headerResult, TORV_S_OK);  // the prescan falls back to millimetre
  EXPECT_EQ(report.loadResult, TORV_E_NOTDONE);
  EXPECT_FALSE(report.hasModel);
  EXPECT_NE(report.messages.find("XML file does not contain unit information, assuming unit as MILLIMETER"),
            std::string::npos)
      << report.messages;
  EXPECT_NE(report.messages.find("error: Cannot open the XML file " + path + ": Permission denied"),
            std::string::npos)
      << report.messages;
  EXPECT_EQ(report.leaks, 0);
}

}  // namespace
}  // namespace faulttest
