#include "WritingRoad.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "MessageCapture.h"
#include "OptionGate.h"
#include "RoadFailure.h"
#include "frame/TORVEBOMDocument.h"
#include "host/CountedDocument.h"
#include "platform/calyx/TORVExportRepresentation.h"

namespace torvebompy {
namespace {

// A new empty file beside the output; removed unless committed.
class HiddenOutput {
 public:
  explicit HiddenOutput(const std::string& output) : m_output(output) {
    const std::size_t slash = output.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : output.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? output : output.substr(slash + 1);
    if (name.empty()) throw RoadFailure::Other("cannot write " + output + ": no file name given");
    struct stat info;
    const bool exists = ::stat(output.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) throw RoadFailure::System(EISDIR, output, std::strerror(EISDIR));
    if (exists && !S_ISREG(info.st_mode)) throw RoadFailure::Other("cannot write " + output + ": it is not a regular file");
    std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int descriptor = ::mkstemp(path.data());
    if (descriptor < 0) throw RoadFailure::System(errno, output, std::strerror(errno));
    m_path = path.data();
    ::fchmod(descriptor, exists ? (info.st_mode & 07777) : DefaultMode());
    ::close(descriptor);
  }
  ~HiddenOutput() {
    if (!m_committed) std::remove(m_path.c_str());
  }
  HiddenOutput(const HiddenOutput&) = delete;
  HiddenOutput& operator=(const HiddenOutput&) = delete;

  const std::string& Path() const noexcept { return m_path; }
  void Commit() {
    if (std::rename(m_path.c_str(), m_output.c_str()) != 0) throw RoadFailure::System(errno, m_output, std::strerror(errno));
    m_committed = true;
  }

 private:
  static mode_t DefaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }

  std::string m_output;
  std::string m_path;
  bool m_committed = false;
};

std::string Reason(const MessageCapture& messages) {
  const std::string error = messages.LastError();
  return error.empty() ? std::string() : ": " + error;
}
}  // namespace

void WriteAssembly(const AssemblyData& data, const std::string& path) {
  if (data.tree.GetRoot() == TORVEBOMAssemblyTree::kNone)
    throw RoadFailure::Other("cannot write " + path + ": the assembly has no root node");
  HiddenOutput output(path);
  MessageCapture messages;
  {
    ebomhost::CountedDocument document(ebomhost::CountedDocument::Kind::kWriting, output.Path());
    if (!document) throw RoadFailure::Other("cannot open a document for " + output.Path() + ": out of memory");
    OptionGate::Pass pass(OptionGate::Instance(), data.keepMissing);
    document->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(data.keepMissing));
    if (pass.MustApply()) document->ProcessUserOptions();
    pass.Applied();
    TORVRepType type(TORVString(u"Assembly"));
    TORVExportRepresentation* made = nullptr;
    const TORVResult found = document->GetKestrelExportRep(type, made);
    std::unique_ptr<TORVExportRepresentation> exporter(made);
    if (found.IsFailure() || exporter == nullptr)
      throw RoadFailure::Other("cannot write " + path + ": the export plug-in TORVEBOMAssemblyExporter is not available");
    if (exporter->Export(const_cast<TORVEBOMAssemblyTree*>(&data.tree)).IsFailure())
      throw RoadFailure::Other("cannot write " + path + Reason(messages));
    if (document->DoSave().IsFailure())
      throw RoadFailure::Other("cannot write " + path + ": the file is not complete" + Reason(messages));
  }
  output.Commit();
}

}  // namespace torvebompy
