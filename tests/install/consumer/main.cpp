// Uses the installed headers and libraries: texts from the base library and the
// process-wide options of the product library.
#include <cstdio>
#include <memory>
#include <string>

#include "TORVEBOM/TORVEBOMBase.h"
#include "frame/TORVEBOMOptionDoc.h"

namespace {
// Gives 1 on failure so that main can add the results up and still run the later checks.
int Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "consumer: %s failed\n", what);
  return ok ? 0 : 1;
}
}  // namespace

int main() {
  int failures = 0;
  // The euro sign comes in as the UTF-8 bytes E2 82 AC. In the ASCII copy below, it and the a with
  // ring each become one '_'.
  TORVString text = TORVString(u"Pl\u00E5te ") + TORVString("\xE2\x82\xAC");
  failures += Check(text.toUTF8() == "Pl\xC3\xA5te \xE2\x82\xAC", "UTF-8 round trip");
  failures += Check(std::string(TORVStringAsciiCharUtil(text, false, '_')) == "Pl_te _", "ASCII copy");

  const TORVString name(u"/EBOM/ImportPartsMP");
  TORVEBOMOptionDoc::Initialize();
  std::shared_ptr<TORVOption> option = TORVInternalOptionManager::GetInstance().FindOption(name);
  bool value = false;
  failures += Check(option != nullptr && option->GetValue(value).IsSuccess() && value, "internal option registered");
  failures += Check(!TORVEBOMOptionDoc::_enableMissingComponentsData, "option default");
  TORVEBOMOptionDoc::Finalize();
  // option still holds the object here, so this tests its removal from the manager, not its
  // destruction.
  failures += Check(TORVInternalOptionManager::GetInstance().FindOption(name) == nullptr, "internal option removed");

  if (failures == 0) std::printf("consumer: installed TORVEBOMBase works\n");
  return failures == 0 ? 0 : 1;
}
