// User options into the process-wide statics, and the multi-process decision.
#include "FrameTestSupport.h"
#include "platform/base/TORVProcessMode.h"

using namespace frametest;

namespace {

// A plain framework document standing for the other document of a translation.
class InputDocument : public TORVDocument {
 public:
  InputDocument() : TORVDocument("InputDocument") {}
};

// Puts the process-wide switches back to false when a row ends, also when an ASSERT leaves the
// test early, so that later tests do not inherit them.
struct ProcessModeGuard {
  ~ProcessModeGuard() {
    TORVMProcSystemBase::SetChildProcess(false);
    TORVMProcSystemBase::SetMultiProcessMode(false);
    TORVOrbisSystem::SetActivated(false);
  }
};

TEST(DocumentOptions, UserOptionsFillTheStaticsUntilReadAgain) {
  MissingComponentsOption guard;
  // Both statics start as false, so a true below can only come from the options of the first
  // document.
  TORVEBOMOptionDoc::_enableMissingComponentsData = false;
  TORVEBOMOptionDoc::_translateSuppressed = false;
  DocumentHolder first(true);
  first->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(true));
  first->SetUserOption(TORVString(u"Assembly.Reader.TranslateSuppressedEntities"), TORVValue(true));
  EXPECT_EQ(first->ProcessUserOptions(), TORV_S_OK);
  EXPECT_TRUE(TORVEBOMOptionDoc::_enableMissingComponentsData);
  EXPECT_TRUE(TORVEBOMOptionDoc::_translateSuppressed);

  // A document without these options leaves the statics as the previous document set them.
  DocumentHolder without(true);
  EXPECT_EQ(without->ProcessUserOptions(), TORV_S_OK);
  EXPECT_TRUE(TORVEBOMOptionDoc::_enableMissingComponentsData);

  // An integer where a truth value is expected is passed over: the call still succeeds and the
  // static keeps its value.
  DocumentHolder unreadable(true);
  unreadable->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(std::int32_t(3)));
  EXPECT_EQ(unreadable->ProcessUserOptions(), TORV_S_OK);
  EXPECT_TRUE(TORVEBOMOptionDoc::_enableMissingComponentsData);

  // Only an option that is present and readable changes its static. The explicit false clears the
  // first one, while the second, not named here, stays true.
  DocumentHolder later(true);
  later->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(false));
  later->ProcessUserOptions();
  EXPECT_FALSE(TORVEBOMOptionDoc::_enableMissingComponentsData);
  EXPECT_TRUE(TORVEBOMOptionDoc::_translateSuppressed);
}

TEST(DocumentOptions, WithoutInputDocument) {
  DocumentHolder document(false);
  EXPECT_EQ(document->SetInputDocumentOptions(nullptr), TORV_E_NOTDONE);
}

struct MultiProcessCase {
  const char* label;
  int partAsAssembly;  // -1 absent, 0 false, 1 true
  int importParts;
  int inputMP;
  int userMP;
  bool child;
  bool platform;
  int expected;  // -1: unchanged
};

// A negative value sets no option at all, which differs from setting false: the ImportParts row
// with 0 blocks the decision, while rows without the option do not.
void SetFlag(TORVDocument& document, const char16_t* name, int value) {
  if (value >= 0) document.SetUserOption(TORVString(name), TORVValue(value == 1));
}

TEST(DocumentOptions, MultiProcessDecision) {
  // Three conditions leave both switches untouched: TranslatePartAsAssembly true, ImportParts
  // false, or the platform mode. Otherwise the result is true only if the input document says
  // true, the user does not say no and this is no child process. In the row "input absent" the
  // user's yes alone is not enough.
  const MultiProcessCase cases[] = {
      {"all on", -1, -1, 1, -1, false, false, 1},
      {"user says no", -1, -1, 1, 0, false, false, 0},
      {"input absent", -1, -1, -1, 1, false, false, 0},
      {"input says no", -1, 1, 0, 1, false, false, 0},
      {"child process", -1, -1, 1, 1, true, false, 0},
      {"part as assembly", 1, -1, 1, 1, false, false, -1},
      {"part as assembly false", 0, -1, 1, 1, false, false, 1},
      {"import parts off", -1, 0, 1, 1, false, false, -1},
      {"platform mode", -1, -1, 1, 1, false, true, -1},
  };
  for (const MultiProcessCase& c : cases) {
    // Each row runs from both starting values, because a single one could not tell a switch left
    // alone from one set to the value it already had.
    for (bool earlier : {false, true}) {
      MissingComponentsOption guard;
      ProcessModeGuard modes;
      TORVEBOMOptionDoc::_importPartsMP = earlier;
      // The static and the process mode start out equal, so one expected value serves for both
      // checks.
      TORVMProcSystemBase::SetMultiProcessMode(earlier);
      TORVMProcSystemBase::SetChildProcess(c.child);
      TORVOrbisSystem::SetActivated(c.platform);
      DocumentHolder document(false);
      SetFlag(*document.Get(), u"TranslatePartAsAssembly", c.partAsAssembly);
      SetFlag(*document.Get(), u"ImportParts", c.importParts);
      SetFlag(*document.Get(), u"ImportPartsMP", c.userMP);
      InputDocument input;
      // The input document carries its flag as an internal option, while the user's choice is a
      // user option on the writing document.
      if (c.inputMP >= 0) input.SetInternalOption(TORVString(u"ImportPartsMP"), TORVValue(c.inputMP == 1));
      document->SetInputDocumentOptions(&input);
      // For the row "platform mode" expected is -1, so the result must be false after an earlier
      // false and true after an earlier true.
      bool expected = c.expected < 0 ? earlier : c.expected == 1;
      EXPECT_EQ(TORVEBOMOptionDoc::_importPartsMP, expected) << c.label << " earlier " << earlier;
      EXPECT_EQ(TORVMProcSystemBase::GetMultiProcessMode(), expected) << c.label << " earlier " << earlier;
      TORVOption* added = nullptr;
      // The call also adds this option to the input document, in every row, even where the
      // decision leaves the switches alone.
      EXPECT_TRUE(input.GetOption(TORVString(u"AddTopNodeForFreeParts"), added).IsSuccess()) << c.label;
      // The check must stop the test here, since the pointer is used just below.
      ASSERT_NE(added, nullptr);
      bool value = false;
      EXPECT_TRUE(added->GetValue(value).IsSuccess());
      EXPECT_TRUE(value);
      EXPECT_TRUE(TORVMProcSystemBase::IsNonWindowsPlatformAllowed());
    }
  }
}

}  // namespace
