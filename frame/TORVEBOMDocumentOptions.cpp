// The options of an E-BOM document: user options into the process-wide statics, and
// the multi-process decision for the other document of a translation.
#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMOptionDoc.h"
#include "platform/base/TORVProcessMode.h"

namespace {
// Reads a user option into `target` when it is set and holds a yes/no value.
void ReadUserFlag(const TORVDocument& document, const char16_t* name, bool& target) {
  TORVOption* option = nullptr;
  // An option that is absent leaves `target` alone. The targets are process-wide, so a value set
  // for an earlier document then stays in force.
  if (document.GetUserOption(TORVString(name), option).IsFailure() || option == nullptr) return;
  // Read into a local first, so that a failed conversion cannot disturb the static.
  bool value = false;
  if (option->GetValue(value).IsSuccess()) target = value;
}
}  // namespace

TORVResult TORVEBOMDocument::ProcessUserOptions() {
  ReadUserFlag(*this, u"EnableMissingComponentsData", TORVEBOMOptionDoc::_enableMissingComponentsData);
  ReadUserFlag(*this, u"Assembly.Reader.TranslateSuppressedEntities", TORVEBOMOptionDoc::_translateSuppressed);
  return TORV_S_OK;
}

// Settles whether parts are imported in several processes. Each early return below leaves
// _importPartsMP and the process mode as they were; only a run to the end sets both, and to the
// same value.
TORVResult TORVEBOMDocument::SetInputDocumentOptions(TORVDocument* input) {
  TORVMProcSystemBase::AllowNonWindowsPlatform();
  if (input == nullptr) return TORV_E_NOTDONE;
  TORVResult result = input->SetInternalOption(TORVString(u"AddTopNodeForFreeParts"), TORVValue(true));

  TORVOption* option = nullptr;
  if (GetUserOption(TORVString(u"TranslatePartAsAssembly"), option).IsSuccess() && option != nullptr) {
    bool partAsAssembly = false;
    result = option->GetValue(partAsAssembly);
    if (result.IsSuccess() && partAsAssembly) return result;
  }

  // Parts count as imported unless the user option says no, so a missing or unreadable option goes
  // on to the multi-process decision.
  bool importParts = true;
  option = nullptr;
  GetUserOption(TORVString(u"ImportParts"), option);
  if (option != nullptr) option->GetValue(importParts);
  if (!importParts) return result;
  if (TORVOrbisSystem::IsActivated()) return result;

  // The two defaults differ on purpose: the input document has to offer ImportPartsMP itself,
  // while a user who set nothing does not object.
  bool inputMultiProcess = false;
  option = nullptr;
  input->GetOption(TORVString(u"ImportPartsMP"), option);
  if (option != nullptr) result = option->GetValue(inputMultiProcess);

  bool userMultiProcess = true;
  TORVOptions* options = nullptr;
  GetUserOptions(options);
  if (options != nullptr) {
    option = nullptr;
    if (options->GetOption(TORVString(u"ImportPartsMP"), option).IsSuccess() && option != nullptr)
      option->GetValue(userMultiProcess);
  }

  // All three must hold. With the input's option true and no user option, the main process gets
  // true && true && true and turns the mode on; a child process gets false whatever the options
  // say.
  bool multiProcess = !TORVMProcSystemBase::IsChildProcess() && inputMultiProcess && userMultiProcess;
  TORVEBOMOptionDoc::_importPartsMP = multiProcess;
  TORVMProcSystemBase::SetMultiProcessMode(multiProcess);
  return result;
}
