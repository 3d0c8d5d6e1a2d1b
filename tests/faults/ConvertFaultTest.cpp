// `ebom convert` on a disk that fills: the conversion fails with one line on stderr
// and exit code 2, and the output name holds either what it held before or nothing;
// no temporary file is left beside it. An output that is a device is written in place:
// /dev/full fails the conversion and stays the device it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "IsolatedLoad.h"

namespace faulttest {
namespace {

using hostiletest::FileMaker;
using hostiletest::ReadBytes;
using hostiletest::TempDir;

struct EbomRun {
  int code = -1;
  std::string err;
};

// Runs ebom with its stderr caught in `errFile`; stdout is dropped.
EbomRun Ebom(const std::vector<std::string>& arguments, const std::string& errFile) {
  std::vector<std::string> words{TORVEBOM_BIN_DIR "/ebom"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child == 0) {
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  EbomRun run;
  int status = 0;
  ::waitpid(child, &status, 0);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = ReadBytes(errFile);
  return run;
}

// An E-BOM file of about 2 MB whose children all stay (they name no document).
std::string BigInput(const TempDir& dir) {
  std::string path = dir.File("big.xml");
  FileMaker out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM Version=\"0.2\">\n<Document Name=\"Big\" "
         "Identifier=\"big.asm\" FilePath=\"big.asm\" Type=\"Assembly\">\n<Exposition Version=\"0.2\">\n"
         "<Structure>\n<Root Name=\"Big\" Identifier=\"Big\" Unit=\"MILLIMETER\">\n";
  for (int i = 0; i < 5000; ++i)
    out << "<Child Name=\"Part." + std::to_string(i) + "\" Identifier=\"Part." + std::to_string(i) +
               "\"><Position><T1>" + std::to_string(i) + "</T1></Position></Child>\n";
  out << "</Root>\n</Structure>\n</Exposition>\n</Document>\n</E-BOM>\n";
  EXPECT_TRUE(out.Close());
  return path;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

TEST(ConvertFault, DevFullFailsAndStaysADevice) {
  if (::access(TORVEBOM_BIN_DIR "/ebom", X_OK) != 0) GTEST_SKIP() << "no ebom host in this build";
  TempDir dir;
  struct stat before {};
  ASSERT_EQ(::stat("/dev/full", &before), 0);
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  EbomRun run = Ebom({"convert", BigInput(dir), "/dev/full"}, dir.File("err"));
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_NE(run.err.find("ebom: error: Writing of /dev/full failed: No space left on device."), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("ebom: cannot write /dev/full\n"), std::string::npos) << run.err;
  struct stat after {};
  ASSERT_EQ(::stat("/dev/full", &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode)) << "/dev/full was replaced";
  EXPECT_EQ(after.st_rdev, before.st_rdev);
  for (const std::string& name : Entries("/dev")) EXPECT_NE(name.rfind(".full.", 0), 0u) << "left /dev/" << name;
}

// Root only: the tmpfs is mounted in a private mount namespace of a child.
TEST(ConvertFault, SmallFilesystemFilledLeavesTheOutputAsItWas) {
  if (::access(TORVEBOM_BIN_DIR "/ebom", X_OK) != 0) GTEST_SKIP() << "no ebom host in this build";
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  TempDir dir;
  const std::string input = BigInput(dir);
  const std::string small = dir.File("small");
  ASSERT_EQ(::mkdir(small.c_str(), 0700), 0);
  const std::string report = dir.File("report.txt");
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
      ::_exit(77);
    std::FILE* out = std::fopen(report.c_str(), "w");
    if (out == nullptr) ::_exit(1);
    // A new output, and one that exists already with content of its own.
    EbomRun fresh = Ebom({"convert", input, small + "/new.xml"}, dir.File("err1"));
    {
      FileMaker old(small + "/old.xml");
      old << "previous content\n";
      if (!old.Close()) ::_exit(1);
    }
    EbomRun replacing = Ebom({"convert", input, small + "/old.xml"}, dir.File("err2"));
    std::string names;
    for (const std::string& name : Entries(small)) names += name + " ";
    std::fprintf(out, "%d %d\n%s\n%s\n%s%s", fresh.code, replacing.code, names.c_str(),
                 ReadBytes(small + "/old.xml").c_str(), fresh.err.c_str(), replacing.err.c_str());
    std::fclose(out);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace with a tmpfs here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::string text = ReadBytes(report);
  EXPECT_EQ(text.substr(0, 4), "2 2\n") << text;
  EXPECT_NE(text.find("\nold.xml \nprevious content\n"), std::string::npos) << "only the old file, unchanged:\n"
                                                                           << text;
  EXPECT_NE(text.find("ebom: cannot write " + small + "/new.xml"), std::string::npos) << text;
  EXPECT_NE(text.find("ebom: cannot write " + small + "/old.xml"), std::string::npos) << text;
  EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
}

}  // namespace
}  // namespace faulttest
