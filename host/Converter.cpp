#include "host/Converter.h"

#include <sys/stat.h>

#include <memory>

#include "frame/TORVEBOMDocument.h"
#include "host/CountedDocument.h"
#include "host/FileFormats.h"
#include "host/GltfConverter.h"
#include "host/output/ErrorStream.h"
#include "host/HostFailure.h"
#include "host/InputFile.h"
#include "host/PathRebase.h"
#include "host/ReadingDocument.h"
#include "host/TemporaryOutput.h"
#include "host/output/TreeText.h"
#include "host/Units.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assembly/TORVEBOMAssemblyUnreadText.h"

namespace ebomhost {
namespace {

// A writing document with its export representations.
class WritingDocument {
 public:
  explicit WritingDocument(const std::string& path) : m_document(CountedDocument::Kind::kWriting, path) {
    if (!m_document) throw HostFailure("cannot write " + path + ": out of memory");
  }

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
  TORVEBOMDocument* operator->() const { return m_document.operator->(); }

 private:
  CountedDocument m_document;
};

// What ebom (and the library) reads back: a name whose last extension is .xml.
bool HasXmlName(const std::string& path) {
  return TORVFilePath(FromUtf8(path), false).HasLastExtensionIgnoringCase(TORVString(u"xml"));
}

void CheckOutput(const std::string& input, const std::string& output, FileFormat format) {
  if (output.empty()) throw HostFailure("no output file given");
  if (IsSameFile(input, output))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  // A device or a pipe is written as it is; a folder is refused by the output itself.
  struct stat info;
  const bool exists = ::stat(output.c_str(), &info) == 0;
  if (format == FileFormat::kEbom && (!exists || S_ISREG(info.st_mode)) && !HasXmlName(output))
    throw HostFailure("refusing to write " + output +
                      ": an E-BOM file's name ends in .xml, a STEP file's in .stp or .step; give OUT one of them (or .gltf, .glb for a scene)");
}

// The "Header" and "Assembly" export plug-ins and DoSave into `path`; the header comes
// from the reading document when the tree was read from an E-BOM file.
void WriteEbom(TORVEBOMAssemblyTree& tree, const std::string& path, const std::string& output,
               const HostOptions& options, ReadingDocument* reading) {
  WritingDocument writing(path);
  writing->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(options.keepMissing));
  writing->ProcessUserOptions();
  TORVDocumentInformation* header = nullptr;
  if (reading != nullptr) {
    writing->SetInputDocumentOptions(&reading->Get());  // as the framework pairs the two documents
    if (reading->Get().GetFileHeader(header).IsSuccess() && header != nullptr) {
      if (writing.Representation(u"Header", output)->Export(header).IsFailure())
        throw HostFailure("cannot write " + output + ": its header record could not be made");
    }
  }
  std::unique_ptr<TORVExportRepresentation> assembly = writing.Representation(u"Assembly", output);
  if (assembly->Export(&tree).IsFailure()) throw HostFailure("cannot write " + output);
  if (writing->DoSave().IsFailure()) throw HostFailure("cannot write " + output + ": the file is not complete");
}

// OUT's format: --to, else its name (E-BOM for any name but .stp/.step).
FileFormat OutputFormat(const std::string& output, const HostOptions& options) {
  FileFormat format = FormatOfPath(output);
  if (!options.to.empty() && !FormatByName(options.to, format))
    throw HostFailure("unknown output format \"" + options.to + "\" (--to takes xml, step, gltf or glb)");
  return format;
}
}  // namespace

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options) {
  // The one place that chooses the writer of OUT.
  if (GltfConverter::Writes(output, options)) return GltfConverter::Convert(input, output, options);
  Convert(input, output, options, [&](TORVEBOMAssemblyTree& tree) {
    if (!options.keepPaths) PathRebase::RebaseTree(tree, input, output, options.verbosity != Verbosity::kQuiet);
  });
}

void Converter::Convert(const std::string& input, const std::string& output, const HostOptions& options,
                        const TreeEdit& edit) {
  const FileFormat format = OutputFormat(output, options);
  if (FormatOfPath(input) != FileFormat::kEbom) {
    CheckInputFile(input);
    CheckOutput(input, output, format);
    TemporaryOutput written(output);
    TORVEBOMAssemblyTree tree;
    ReadOtherFormat(input, options, tree);
    ChangeUnit(tree, options.unit);
    edit(tree);
    if (format == FileFormat::kEbom)
      WriteEbom(tree, written.Path(), output, options, nullptr);
    else
      WriteOtherFormat(tree, format, written.Path(), output, options);
    written.Commit();
    return;
  }
  ReadingDocument reading(input, options.verbosity);  // checks the input file
  CheckOutput(input, output, format);
  TemporaryOutput written(output);

  reading.Load(options.keepMissing, options.verbosity != Verbosity::kQuiet);
  TORVEBOMAssemblyTree tree;
  reading.Import(tree);
  ChangeUnit(tree, options.unit);
  edit(tree);
  if (format == FileFormat::kEbom)
    WriteEbom(tree, written.Path(), output, options, &reading);
  else
    WriteOtherFormat(tree, format, written.Path(), output, options);
  written.Commit();
  if (options.verbosity == Verbosity::kQuiet) return;
  // STEP keeps the root's identity in its record.
  const std::string lost = format == FileFormat::kEbom ? RootIdentityNotCarried(tree) : std::string();
  if (!lost.empty()) ErrorStream::WriteLine(output + ": " + lost);
  const std::string unread = TORVEBOMUnreadNamesText(tree);
  if (!unread.empty()) ErrorStream::WriteLine(output + ": not carried, as the reading does not take them: " + unread);
}

std::string Converter::RootIdentityNotCarried(const TORVEBOMAssemblyTree& tree) {
  const TORVEBOMAssemblyNode* root = tree.GetNode(tree.GetRoot());
  if (root == nullptr) return std::string();
  std::string names;
  if (!root->pid.isEmpty()) names = "PID";
  if (!root->pname.isEmpty()) names += names.empty() ? "PName" : " and PName";
  if (names.empty()) return std::string();
  return "the Root element's " + names + " not carried: an E-BOM Root is written with a GUID only";
}

}  // namespace ebomhost
