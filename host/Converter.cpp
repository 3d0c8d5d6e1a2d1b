#include "host/Converter.h"

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "host/HostFailure.h"
#include "host/InputFile.h"
#include "host/PathRebase.h"
#include "host/ReadingDocument.h"
#include "host/TemporaryOutput.h"
#include "host/TreeText.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVFile.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"

namespace ebomhost {
namespace {

// A writing document from the library's factory, held while the object lives.
class WritingDocument {
 public:
  explicit WritingDocument(const std::string& path) {
    TORVDocument* created = nullptr;
    if (TORVEBOMWriterCreateDocument(&created) != TORV_S_OK || created == nullptr)
      throw HostFailure("cannot write " + path + ": out of memory");
    m_document = static_cast<TORVEBOMDocument*>(created);
    m_document->RaiseReference();
    m_document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(FromUtf8(path)))));
  }
  ~WritingDocument() { m_document->LowerReference(); }
  WritingDocument(const WritingDocument&) = delete;
  WritingDocument& operator=(const WritingDocument&) = delete;

  std::unique_ptr<TORVExportRepresentation> Representation(const char16_t* type, const std::string& output) {
    TORVRepType repType{TORVString(type)};
    TORVExportRepresentation* made = nullptr;
    TORVResult result = m_document->GetKestrelExportRep(repType, made);
    std::unique_ptr<TORVExportRepresentation> rep(made);
    if (result.IsFailure() || rep == nullptr)
      throw HostFailure("cannot write " + output + ": the export plug-in for \"" + Utf8(TORVString(type)) +
                        "\" is not available");
    return rep;
  }
  TORVEBOMDocument* operator->() const { return m_document; }

 private:
  TORVEBOMDocument* m_document = nullptr;
};

void CheckOutput(const std::string& input, const std::string& output) {
  if (output.empty()) throw HostFailure("no output file given");
  if (IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
}
}  // namespace

void Converter::ChangeUnit(TORVEBOMAssemblyTree& tree, TORVUnit unit) {
  if (unit == TORV_UNIT_NONE || unit == tree.GetUnit()) return;
  const double factor = UnitFactor(tree.GetUnit(), unit);
  for (int node = 0; node < tree.GetNodeCount(); ++node)
    for (int i = 9; i < 12; ++i) tree.GetNode(node)->transform[static_cast<std::size_t>(i)] *= factor;
  tree.SetUnit(unit);
}

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options) {
  Convert(input, output, options, [&](TORVEBOMAssemblyTree& tree) {
    if (!options.keepPaths) PathRebase::RebaseTree(tree, input, output, options.verbosity != Verbosity::kQuiet);
  });
}

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options,
                        const TreeEdit& edit) {
  CheckInputFile(input);
  CheckOutput(input, output);
  TemporaryOutput written(output);

  ReadingDocument reading(input);
  reading.Load(options.keepMissing, options.verbosity != Verbosity::kQuiet);
  TORVEBOMAssemblyTree tree;
  reading.Import(tree);
  ChangeUnit(tree, options.unit);
  edit(tree);

  WritingDocument writing(written.Path());
  writing->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(options.keepMissing));
  writing->ProcessUserOptions();
  writing->SetInputDocumentOptions(&reading.Get());  // as the framework pairs the two documents
  TORVDocumentInformation* header = nullptr;
  if (reading.Get().GetFileHeader(header).IsSuccess() && header != nullptr) {
    if (writing.Representation(u"Header", output)->Export(header).IsFailure())
      throw HostFailure("cannot write " + output + ": its header record could not be made");
  }
  {
    std::unique_ptr<TORVExportRepresentation> assembly = writing.Representation(u"Assembly", output);
    if (assembly->Export(&tree).IsFailure()) throw HostFailure("cannot write " + output);
    if (writing->DoSave().IsFailure()) throw HostFailure("cannot write " + output + ": the file is not complete");
  }
  written.Commit();
}

}  // namespace ebomhost
