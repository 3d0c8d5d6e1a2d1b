/*
 * Tests LoadRepresentation against real plug-in libraries: it finds the file by name, calls a
 * named factory in it and hands the caller an export or import representation. The fixture
 * supplies the document, captured error messages, a scratch folder and a count of live probe
 * objects. Successful loads check the object through a ProbeRecord that it fills in; failed ones
 * check the result code, the null pointer, the single message and that no object is left alive.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVDocument.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/calyx/TORVImportRepresentation.h"
#include "platform/calyx/TORVRepresentation.h"
#include "tests/calyx/plugin/ProbePlugin.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/TestFiles.h"

namespace {

// Given without folder, "lib" prefix or ".so", which the loader adds itself.
constexpr const char* kProbe = "TORVCalyxProbe";
// This plug-in lies in a folder of its own, so it is found only through TORVEBOM_PLUGIN_PATH.
constexpr const char* kElsewhere = "TORVCalyxProbeElsewhere";

class ProbeDocument : public TORVDocument {
 public:
  // The base marks no role by itself here, so the reading role is set in the constructor body.
  ProbeDocument() : TORVDocument("ProbeDocument") { m_isReading = true; }
};

// Installs a message capture and clears TORVEBOM_PLUGIN_PATH for each test.
class LoadRepresentation : public ::testing::Test {
 protected:
  // A value inherited from the shell running the tests could otherwise change which plug-in is
  // found.
  void SetUp() override { unsetenv("TORVEBOM_PLUGIN_PATH"); }
  // The variable belongs to the whole process, so it is removed again to keep one test's folder
  // out of the next.
  void TearDown() override { unsetenv("TORVEBOM_PLUGIN_PATH"); }
  // Returns a copy of the error texts captured so far; messages of other kinds are not counted.
  std::vector<std::string> Errors() const { return m_capture.Texts(TORVMessageKind::Error); }
  std::string TemporaryFolder() const { return m_folder.Path(); }
  // How many representations of the probe plug-in beside the library are alive.
  static int ProbeLiveCount() {
    std::string path = std::string(TORVEBOM_LIB_DIR) + "/lib" + kProbe + ".so";
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so asking for the count
    // never loads the plug-in itself.
    void* probe = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (probe == nullptr) return 0;  // never loaded in this process
    auto count = reinterpret_cast<int (*)()>(dlsym(probe, "TORVProbeLiveCount"));
    // A missing counter function gives -1, which matches neither the 0 nor the 1 the tests expect,
    // so it cannot pass for a count.
    int live = count == nullptr ? -1 : count();
    // Even with RTLD_NOLOAD a successful dlopen adds a reference to the library, which has to be
    // given back.
    dlclose(probe);
    return live;
  }

  // Handed to the factories. The tests compare its address with the one the probe object reports.
  ProbeDocument m_document;

 private:
  torvtest::MessageCapture m_capture;
  torvtest::ScratchFolder m_folder{"calyx"};
};

TORVRepType Assembly() { return TORVRepType(TORVString(u"Assembly")); }

TEST_F(LoadRepresentation, FindsTheExportPluginBesideTheLibrary) {
  // The pointer's type selects the overload, and with it the kind of representation that is
  // accepted.
  TORVExportRepresentation* rep = nullptr;
  TORVResult result =
      TORVRepresentation::LoadRepresentation(kProbe, "TORVCreateProbeExporter", &m_document, rep, Assembly(), true);
  ASSERT_EQ(result.GetCode(), TORV_S_OK);
  ASSERT_NE(rep, nullptr);
  EXPECT_TRUE(Errors().empty());

  // Export passes this record to the probe, which writes down what its factory was given. That
  // shows the document, type and flag arrived unchanged.
  ProbeRecord record;
  EXPECT_EQ(rep->Export(&record).GetCode(), TORV_S_OK);
  EXPECT_STREQ(record.kind, "export");
  EXPECT_EQ(record.document, &m_document);
  EXPECT_TRUE(record.typeName.equals(TORVString(u"Assembly")));
  EXPECT_TRUE(record.flag);
  EXPECT_EQ(ProbeLiveCount(), 1);
  // The count dropping from 1 to 0 shows that the loader keeps no second object.
  delete rep;  // the caller owns it
  EXPECT_EQ(ProbeLiveCount(), 0);
}

TEST_F(LoadRepresentation, FindsTheImportPluginBesideTheLibrary) {
  TORVImportRepresentation* rep = nullptr;
  TORVResult result =
      TORVRepresentation::LoadRepresentation(kProbe, "TORVCreateProbeImporter", &m_document, rep, Assembly(), false);
  ASSERT_EQ(result.GetCode(), TORV_S_OK);
  ASSERT_NE(rep, nullptr);
  ProbeRecord record;
  EXPECT_EQ(rep->Import(&record).GetCode(), TORV_S_OK);
  EXPECT_STREQ(record.kind, "import");
  // The export test passes true and this one false, so a fixed flag would fail one of them.
  EXPECT_FALSE(record.flag);
  delete rep;
}

// One way for a load to fail, together with what the caller must see.
struct FailureCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* label;
  const char* library;
  const char* factory;
  std::uint32_t code;
  // Pieces that must all occur in the one message, in any order.
  std::vector<std::string> messageParts;
};

// GoogleTest finds this by argument type and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class LoadRepresentationFailure : public LoadRepresentation, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadRepresentationFailure, GivesNullAndOneMessage) {
  const FailureCase& c = GetParam();
  // The caller's pointer is overwritten with null whatever it held.
  ProbeRecord junk;
  // A non-null junk address, only there to be overwritten and never to be dereferenced.
  auto* rep = reinterpret_cast<TORVExportRepresentation*>(&junk);
  TORVResult result = TORVRepresentation::LoadRepresentation(c.library, c.factory, &m_document, rep, Assembly(), true);
  EXPECT_EQ(result.GetCode(), c.code);
  EXPECT_EQ(rep, nullptr);
  // Exactly one message: a failure is neither silent nor reported twice. ASSERT also guards the
  // index 0 used next.
  ASSERT_EQ(Errors().size(), 1u);
  for (const std::string& part : c.messageParts) EXPECT_NE(Errors()[0].find(part), std::string::npos) << Errors()[0];
  EXPECT_EQ(ProbeLiveCount(), 0) << "a representation that was not delivered must be deleted";
}

// Unsuitable names give TORV_E_INVALIDARG; two dots are refused even inside a name with no slash.
// Problems in finding the library or factory give TORV_E_NOTDONE, while a factory that refuses has
// its own code, TORV_E_UNSUPPORTED, passed on. The two cases where an object is created but not
// delivered give the live count its purpose. The library folder is made canonical because the
// message shows the resolved path.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadRepresentationFailure,
    ::testing::Values(
        FailureCase{"missing_library", "TORVNoSuchPlugin", "TORVCreateProbeExporter", TORV_E_NOTDONE,
                    {"libTORVNoSuchPlugin.so", "not found", std::filesystem::canonical(TORVEBOM_LIB_DIR).string()}},
        FailureCase{"missing_factory", kProbe, "TORVCreateNoSuchThing", TORV_E_NOTDONE,
                    {"TORVCreateNoSuchThing", "libTORVCalyxProbe.so", "undefined symbol"}},
        FailureCase{"import_asked_for_export", kProbe, "TORVCreateProbeImporter", TORV_E_NOTDONE,
                    {"TORVCreateProbeImporter", "no export representation"}},
        FailureCase{"factory_refuses", kProbe, "TORVCreateProbeRefusing", TORV_E_UNSUPPORTED,
                    {"TORVCreateProbeRefusing", "0x1000004"}},
        FailureCase{"factory_fails_but_hands_over", kProbe, "TORVCreateProbeFailingWithObject", TORV_E_NOTDONE,
                    {"TORVCreateProbeFailingWithObject", "failed"}},
        FailureCase{"factory_delivers_nothing", kProbe, "TORVCreateProbeEmpty", TORV_E_NOTDONE,
                    {"TORVCreateProbeEmpty", "no representation"}},
        FailureCase{"slash", "../lib/TORVCalyxProbe", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"absolute", "/tmp/TORVCalyxProbe", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"backslash", "sub\\TORVCalyxProbe", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"dots", "..", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"dots_inside", "TORV..Probe", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"empty", "", "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"null", nullptr, "TORVCreateProbeExporter", TORV_E_INVALIDARG, {"refused"}},
        FailureCase{"no_factory_name", kProbe, "", TORV_E_INVALIDARG, {"no factory function"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

// The mirror of the import_asked_for_export case: the object made by the factory has the wrong
// kind, so it is deleted and not handed over.
TEST_F(LoadRepresentation, AnImportOverloadRefusesAnExportRepresentation) {
  TORVImportRepresentation* rep = nullptr;
  TORVResult result =
      TORVRepresentation::LoadRepresentation(kProbe, "TORVCreateProbeExporter", &m_document, rep, Assembly(), false);
  EXPECT_EQ(result.GetCode(), TORV_E_NOTDONE);
  EXPECT_EQ(rep, nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no import representation"), std::string::npos);
  EXPECT_EQ(ProbeLiveCount(), 0);
}

TEST_F(LoadRepresentation, SearchesThePluginPathWhenNotBesideTheLibrary) {
  TORVExportRepresentation* rep = nullptr;
  // The variable is unset at this point, so the search covers only the library folder and must
  // fail.
  EXPECT_EQ(TORVRepresentation::LoadRepresentation(kElsewhere, "TORVCreateProbeExporter", &m_document, rep,
                                                   Assembly(), true)
                .GetCode(),
            TORV_E_NOTDONE);
  EXPECT_EQ(rep, nullptr);

  // Empty entries and folders that do not exist are passed over.
  std::string path = std::string("::/nonexistent/plugins:") + TORVEBOM_PROBE_ELSEWHERE_DIR + ":";
  // The same call now succeeds in the same process, so the path is read again for each load and
  // the earlier failure is not remembered.
  setenv("TORVEBOM_PLUGIN_PATH", path.c_str(), 1);
  ASSERT_EQ(TORVRepresentation::LoadRepresentation(kElsewhere, "TORVCreateProbeExporter", &m_document, rep,
                                                   Assembly(), true)
                .GetCode(),
            TORV_S_OK);
  ASSERT_NE(rep, nullptr);
  ProbeRecord record;
  rep->Export(&record);
  EXPECT_EQ(record.document, &m_document);
  delete rep;

  // Only the first failure above was reported, naming every folder searched.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("libTORVCalyxProbeElsewhere.so"), std::string::npos);
}

TEST_F(LoadRepresentation, TheLibraryFolderComesBeforeThePluginPath) {
  // A broken file of the same name on the plug-in path is never reached.
  std::string folder = TemporaryFolder();
  // The stream is a temporary, so the file is written and closed before the load starts. Had this
  // folder been searched first, the load would fail on it.
  std::ofstream(folder + "/libTORVCalyxProbe.so") << "not a shared library";
  setenv("TORVEBOM_PLUGIN_PATH", folder.c_str(), 1);
  TORVExportRepresentation* rep = nullptr;
  EXPECT_EQ(
      TORVRepresentation::LoadRepresentation(kProbe, "TORVCreateProbeExporter", &m_document, rep, Assembly(), true)
          .GetCode(),
      TORV_S_OK);
  EXPECT_TRUE(Errors().empty());
  delete rep;
}

TEST_F(LoadRepresentation, AFileThatIsNoLibraryIsReportedWithTheLoaderText) {
  std::string folder = TemporaryFolder();
  std::ofstream(folder + "/libTORVBrokenPlugin.so") << "not a shared library";
  setenv("TORVEBOM_PLUGIN_PATH", folder.c_str(), 1);
  TORVImportRepresentation* rep = nullptr;
  // The file is found but is no shared object, so the failure comes before the factory name
  // matters. The message must say so and give the full path, unlike the "not found" of a missing
  // library.
  EXPECT_EQ(TORVRepresentation::LoadRepresentation("TORVBrokenPlugin", "TORVCreate", &m_document, rep, Assembly(),
                                                   false)
                .GetCode(),
            TORV_E_NOTDONE);
  EXPECT_EQ(rep, nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("cannot be loaded"), std::string::npos) << Errors()[0];
  EXPECT_NE(Errors()[0].find(folder + "/libTORVBrokenPlugin.so"), std::string::npos) << Errors()[0];
}

}  // namespace
