#pragma once
#include <memory>
#include <string>

#include "host/CountedDocument.h"
#include "host/HeldMessages.h"
#include "host/HostOptions.h"
#include "host/LoadFailureText.h"

class TORVEBOMAssemblyTree;

namespace ebomhost {

// The reading road of one E-BOM file: a reading document from the factory, its
// options, DoLoadHeader, DoLoad and the import plug-in. Holds the document; every
// failure throws a HostFailure whose sentence names the file. The library's messages
// of the header and the load are held until the load ends: a prescan warning that the
// load contradicts is not shown, and a file that gives no model is one sentence (the
// library's lines too when verbose).
class ReadingDocument {
 public:
  // Checks that the file can be read and opens a reading document on it.
  explicit ReadingDocument(const std::string& path, Verbosity verbosity = Verbosity::kNormal);

  // ReadHeader, then ReadModel.
  void Load(bool keepMissing, bool progress);
  // Sets "EnableMissingComponentsData" and reads the header (DoLoadHeader).
  void ReadHeader(bool keepMissing);
  // Loads the model (DoLoad); a file above ReadProgress::kThreshold shows its
  // progress when `progress` is set.
  void ReadModel(bool progress);
  // Fills `tree` through the document's import representation, which releases the
  // model's instances as it copies them (the document's model keeps no children), and
  // marks the missing components; a reading that dropped some says how many on stderr
  // (unless quiet; when its messages pass through, the caller shows DroppedLine).
  void Import(TORVEBOMAssemblyTree& tree);
  // After Import: the line that says what the reading dropped; empty when nothing.
  const std::string& DroppedLine() const { return m_droppedLine; }
  // Before ReadHeader: the library's messages go straight to the installed sink, not
  // held. For files read on several threads at once, whose messages one process-wide
  // sink cannot hold apart (and held sinks would be installed and removed out of order).
  void PassMessagesThrough() { m_holdMessages = false; }

  // After ReadModel threw for a file that gave no usable model: what its sentence was
  // made of (without the library's messages when they passed through); else null.
  const LoadFailure* Failure() const { return m_failure.get(); }

  TORVEBOMDocument& Get() const { return m_document.Get(); }
  const std::string& Path() const { return m_path; }
  long long Size() const { return m_size; }

 private:
  std::string m_path;
  long long m_size;
  Verbosity m_verbosity;
  CountedDocument m_document;
  bool m_holdMessages = true;
  std::unique_ptr<HeldMessages> m_held;  // from ReadHeader to the end of ReadModel; released before the document
  std::unique_ptr<LoadFailure> m_failure;
  std::string m_droppedLine;
};

// The whole reading road for one file: its reading document, Load and Import into
// `tree`, with the messages and progress line that `options` asks for.
void ReadTree(const std::string& file, const HostOptions& options, bool keepMissing, TORVEBOMAssemblyTree& tree);

}  // namespace ebomhost
