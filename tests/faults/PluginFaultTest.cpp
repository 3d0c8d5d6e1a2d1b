// Representation plug-ins that are missing, not loadable or without their factory:
// each request fails with its result and one message that names the library. The
// probe program runs against copies of the product libraries in a folder of their
// own (through LD_LIBRARY_PATH), so that the plug-ins built beside the real ones are
// not found first.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "IsolatedLoad.h"

namespace faulttest {
namespace {

using hostiletest::TempDir;

// Runs the probe program as a process of its own, with chosen library and plug-in folders, and
// checks its exit code and printed text. RunProbe builds the shell command and returns both in a
// ProbeRun, whose status stays -1 if the pipe cannot be opened or the shell does not exit
// normally. The fixture copies the product libraries before each test; the test then prepares the
// plug-in folder, runs the probe and searches its output. A failed plug-in request still gives
// exit code 0, so the failure itself has to be found in the text.
struct ProbeRun {
  int status = -1;
  std::string output;
};

ProbeRun RunProbe(const std::string& kind, const std::string& libraries, const std::string& plugins) {
  // The single quotes keep blanks in the paths together, so no path may itself hold a single
  // quote. popen in read mode returns standard output only; 2>&1 adds standard error, so loader
  // complaints also show up in a failed assertion.
  std::string command = "env LD_LIBRARY_PATH='" + libraries + "' TORVEBOM_PLUGIN_PATH='" + plugins + "' '" +
                        TORVEBOM_PLUGIN_PROBE + "' " + kind + " 2>&1";
  ProbeRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, got);
  // pclose waits for the shell and returns a wait status, not an exit code. After a normal exit
  // the code is taken out of it; otherwise -1 is stored, which fails the checks for status 0.
  int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The product's four libraries, copied under their run-time names.
void CopyProductLibraries(const std::string& to) {
  // copy_file does not create folders, so the target must exist first.
  std::filesystem::create_directories(to);
  // copy_file follows symbolic links, so the folder gets the library content itself even where a
  // versioned name is only a link.
  for (const char* name : {"libTORVBase.so.1", "libTORVCalyx.so.1", "libTORVXMLTk.so.1", "libTORVEBOMBase.so.1"})
    std::filesystem::copy_file(std::filesystem::path(TORVEBOM_LIB_DIR) / name, std::filesystem::path(to) / name,
                               std::filesystem::copy_options::overwrite_existing);
}

void PutBrokenFile(const std::string& folder, const std::string& name) {
  std::filesystem::create_directories(folder);
  std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
  // ASSERT_NE returns from this helper only; the calling test carries on after the recorded
  // failure. It also requires the helper to return void.
  ASSERT_NE(file, nullptr);
  // Plain text has no ELF header, so the file is found under the plug-in's name but the dynamic
  // loader refuses it.
  std::fputs("this is no shared library\n", file);
  std::fclose(file);
}

// Puts a real shared library under the plug-in's name, so finding and loading can succeed and only
// the lookup of the factory function fails.
void PutWithoutFactory(const std::string& folder, const std::string& name) {
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(TORVEBOM_NO_FACTORY_LIBRARY, std::filesystem::path(folder) / name,
                             std::filesystem::copy_options::overwrite_existing);
}

const char* const kImportLibrary = "libTORVEBOMAssemProcPool.so";
const char* const kExportLibraries[] = {"libTORVEBOMAssemblyExporter.so", "libTORVDefaultHeaderExporter.so"};

// googletest makes a new fixture object for each test, so each test has its own m_dir and no
// plug-in file is left over from another. SetUp creates only the lib folder; Plugins() just names
// a path, and the test or a Put helper must create it.
class PluginFault : public ::testing::Test {
 protected:
  void SetUp() override { CopyProductLibraries(Libraries()); }
  std::string Libraries() const { return m_dir.File("lib"); }
  std::string Plugins() const { return m_dir.File("plugins"); }
  TempDir m_dir;
};

TEST_F(PluginFault, MissingPluginsFailWithTheFoldersSearched) {
  std::filesystem::create_directories(Plugins());
  ProbeRun run = RunProbe("import", Libraries(), Plugins());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("import 0x1000001 null"), std::string::npos) << run.output;
  // The searched list must begin with the folder of the product libraries. The plug-in folder is
  // looked for separately, anywhere in the output, so its place in the list is not fixed here.
  EXPECT_NE(run.output.find(std::string("error: Representation plug-in library ") + kImportLibrary +
                            " not found; searched: " + Libraries()),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(Plugins()), std::string::npos) << run.output;

  run = RunProbe("export", Libraries(), Plugins());
  ASSERT_EQ(run.status, 0) << run.output;
  for (const char* library : kExportLibraries)
    EXPECT_NE(run.output.find(std::string("Representation plug-in library ") + library + " not found"),
              std::string::npos)
        << run.output;
  // The probe ends a line with " rep" for a plug-in it got and with " null" otherwise, so the
  // absence of " rep" shows that neither export request succeeded.
  EXPECT_EQ(run.output.find(" rep\n"), std::string::npos) << run.output;
}

TEST_F(PluginFault, FileThatIsNoLibraryIsReportedNotLoaded) {
  PutBrokenFile(Plugins(), kImportLibrary);
  ProbeRun run = RunProbe("import", Libraries(), Plugins());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("import 0x1000001 null"), std::string::npos) << run.output;
  // The message must give the full path of the refused file, which tells this case from a library
  // that was not found.
  EXPECT_NE(run.output.find(std::string("error: Representation plug-in library ") + kImportLibrary +
                            " cannot be loaded: " + Plugins() + "/" + kImportLibrary),
            std::string::npos)
      << run.output;
}

TEST_F(PluginFault, LibraryWithoutItsFactoryIsReported) {
  PutWithoutFactory(Plugins(), kImportLibrary);
  for (const char* library : kExportLibraries) PutWithoutFactory(Plugins(), library);
  ProbeRun run = RunProbe("import", Libraries(), Plugins());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("import 0x1000001 null"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(std::string("error: Factory function TORVCreateEBOMAssemProcPool not found in "
                                        "representation plug-in ") +
                            kImportLibrary),
            std::string::npos)
      << run.output;

  run = RunProbe("export", Libraries(), Plugins());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("Factory function TORVCreateEBOMAssemblyExporter not found"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Factory function TORVCreateDefaultHeaderExporter not found"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find(" rep\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace faulttest
