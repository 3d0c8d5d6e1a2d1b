// A disk that fills while a file is written: DoSave fails with a message naming the
// file, and what is left under the name is no complete E-BOM file. /dev/full fails
// every write; a small tmpfs (mounted in a private mount namespace, where the test
// may) fills part way through.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "IsolatedLoad.h"
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVMessages.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/XmlCheck.h"
#include "writer/TORVXMLWriteUtil.h"

namespace faulttest {
namespace {

using hostiletest::ReadBytes;
using hostiletest::TempDir;

// A complete file of `children` children, driven as the export plug-in drives it.
void WriteModel(TORVXMLWriteUtil& writer, int children) {
  writer.WriteHeader();
  writer.OpenAssembly(TORVString(u"Full"), TORVString(u"full.asm"), TORVString(u"Full"), TORV_UNIT_MILLIMETER,
                      TORVString(), false, true, false, 0, false, -1, TORVString(), TORVString());
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 20, 30};
  for (int i = 0; i < children; ++i) {
    writer.OpenChild(TORVString(u"Part"), TORVString(u"Part.") + TORVString(std::to_string(i).c_str()), true, false,
                     false, 0, false, false, TORVString(), -1, TORVString(), TORVString(), TORVString());
    writer.WriteInstanceInfo(TORVString(u"Part"), transform);
    writer.CloseChild();
  }
  writer.CloseAssembly();
  writer.CloseRootDocument();
  writer.WriteEnd();
}

struct SaveOutcome {
  int opened = 0;
  std::uint32_t result = 0;
  int errorNumber = 0;
  std::string errors;
};

SaveOutcome SaveThroughDocument(const std::string& path, int children) {
  SaveOutcome outcome;
  torvtest::MessageCapture capture;
  TORVDocument* created = nullptr;
  TORVEBOMWriterCreateDocument(&created);
  auto* document = static_cast<TORVEBOMDocument*>(created);
  document->RaiseReference();
  TORVXMLWriteUtil writer;
  outcome.opened = writer.OpenFile(TORVFilePath(TORVString(path.c_str()), false));
  if (outcome.opened == 1) {
    document->SetEBOMXMLWriter(&writer);
    WriteModel(writer, children);
    outcome.result = document->DoSave();
    outcome.errorNumber = writer.GetWriteErrorNumber();
  }
  document->LowerReference();
  for (const auto& message : capture.messages)
    if (message.first == TORVMessageKind::Error) outcome.errors += message.second;
  return outcome;
}

TEST(DiskFull, DevFullMakesDoSaveFailWithAMessage) {
  SaveOutcome outcome = SaveThroughDocument("/dev/full", 200);
  ASSERT_EQ(outcome.opened, 1);
  EXPECT_EQ(outcome.result, TORV_E_NOTDONE);
  EXPECT_EQ(outcome.errorNumber, ENOSPC);
  EXPECT_EQ(outcome.errors, "Writing of /dev/full failed: the file is not complete.\n");
}

// Root only: a private mount namespace needs the right to mount.
TEST(DiskFull, SmallFilesystemFilledDuringTheWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TempDir dir;
  const std::string mountPoint = dir.File("small");
  ASSERT_EQ(::mkdir(mountPoint.c_str(), 0700), 0);
  const std::string report = dir.File("report.txt");
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The mount lives in this child's namespace only and goes with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=128k") != 0)
      ::_exit(77);
    const std::string path = mountPoint + "/full.xml";
    SaveOutcome outcome = SaveThroughDocument(path, 5000);
    std::string written = ReadBytes(path);
    std::FILE* out = std::fopen(report.c_str(), "w");
    if (out == nullptr) ::_exit(1);
    std::fprintf(out, "%d %u %d %zu %d %d\n%s", outcome.opened, outcome.result, outcome.errorNumber, written.size(),
                 written.find("</E-BOM>") != std::string::npos ? 1 : 0, torvtest::XmlError(written).empty() ? 1 : 0,
                 outcome.errors.c_str());
    std::fclose(out);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace with a tmpfs here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string text = ReadBytes(report);
  int opened = 0, errorNumber = 0, hasEnd = 0, wellFormed = 0;
  unsigned result = 0;
  std::size_t size = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "%d %u %d %zu %d %d", &opened, &result, &errorNumber, &size, &hasEnd,
                        &wellFormed),
            6)
      << text;
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(result, TORV_E_NOTDONE);
  EXPECT_EQ(errorNumber, ENOSPC);
  EXPECT_GT(size, 0u);  // the filesystem took what fitted
  EXPECT_LE(size, 128u * 1024u);
  EXPECT_EQ(hasEnd, 0) << "the cut file must not end like a complete one";
  EXPECT_EQ(wellFormed, 0);
  EXPECT_NE(text.find("Writing of " + mountPoint + "/full.xml failed: the file is not complete.\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace faulttest
