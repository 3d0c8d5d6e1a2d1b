/*
 * Turns an assembly tree into an E-BOM file: Export checks the tree and the output path, opens a
 * fresh writer, lends it to the document and has it write the whole tree. A tree that fails the
 * checks is turned down before a file is opened. After a successful call the writer stays attached
 * to the document, and the next Export or the destructor removes it.
 */
#include "plugins/assemblyexporter/TORVEBOMAssemblyExporter.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "frame/TORVEBOMDocument.h"
#include "platform/base/TORVMessages.h"
#include "platform/calyx/TORVRepType.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/assemblyexporter/TORVEBOMTreeXMLWriter.h"

namespace {
const char* Reason(int errorNumber) { return errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"; }

// The first node whose red, green or blue is outside 0 to 1 (or not a number): the
// writer would write another colour for it, and a value above 1 spills into the next
// component. kNone when every colour can be written.
int UnwritableColour(const TORVEBOMAssemblyTree& tree) {
  for (int node = 0; node < tree.GetNodeCount(); ++node) {
    const TORVEBOMAssemblyNode& values = *tree.GetNode(node);
    if (!values.hasColor) continue;
    // The range test is negated so that a NaN, for which both comparisons are false, counts as
    // unwritable. The fourth component is not tested.
    for (std::size_t i = 0; i < 3; ++i)
      if (!(values.rgba[i] >= 0.0 && values.rgba[i] <= 1.0)) return node;
  }
  return TORVEBOMAssemblyTree::kNone;
}
}  // namespace

TORVEBOMAssemblyExporter::~TORVEBOMAssemblyExporter() { DropWriter(); }

void TORVEBOMAssemblyExporter::DropWriter() {
  if (m_writer == nullptr) return;
  // The document must not keep a writer that is about to go.
  m_document.SetEBOMXMLWriter(nullptr);
  delete m_writer;
  m_writer = nullptr;
}

TORVResult TORVEBOMAssemblyExporter::Export(void* source) {
  if (source == nullptr) return TORV_E_INVALIDARG;
  const auto& tree = *static_cast<const TORVEBOMAssemblyTree*>(source);
  if (tree.GetRoot() == TORVEBOMAssemblyTree::kNone) {
    TORVError::Printf("The assembly to write has no root assembly.\n");
    return TORV_E_NOTREADY;
  }
  const int unwritable = UnwritableColour(tree);
  if (unwritable != TORVEBOMAssemblyTree::kNone) {
    TORVStringAsciiCharUtil name(tree.GetPath(unwritable), false, '_');
    TORVError::Printf("The colour of instance %s has a component outside 0 to 1; nothing is written.\n", name.c_str());
    return TORV_E_INVALIDARG;
  }
  TORVFilePath path;
  if (m_document.GetFilePath(path).IsFailure()) {
    TORVError::Printf("The writing E-BOM document has no output file.\n");
    return TORV_E_NOTDONE;
  }
  TORVStringAsciiCharUtil shown(path.GetString(), false, '_');
  // A writer left by an earlier Export goes first. This also leaves m_writer null, so nothing
  // stale remains if the allocation fails.
  DropWriter();
  m_writer = new (std::nothrow) TORVEBOMTreeXMLWriter();
  if (m_writer == nullptr) {
    TORVError::Printf("Writing of %s failed: out of memory.\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
  // OpenFile returns 0 on failure. The error number is read for the message before DropWriter
  // deletes the writer that holds it.
  if (m_writer->OpenFile(path) == 0) {
    TORVError::Printf("Writing of %s failed: the file cannot be created (%s).\n", shown.c_str(),
                      Reason(m_writer->GetWriteErrorNumber()));
    DropWriter();
    return TORV_E_NOTDONE;
  }
  // Attached only once the file is open, so a failed open leaves the document without a writer.
  m_document.SetEBOMXMLWriter(m_writer);
  try {
    m_writer->WriteTree(tree);
  } catch (const std::bad_alloc&) {
    TORVError::Printf("Writing of %s failed: out of memory.\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
  // WriteTree returns no result: a failed write shows only in the writer's error state, so it has
  // to be asked for afterwards.
  if (m_writer->HasWriteError()) {
    TORVError::Printf("Writing of %s failed: %s.\n", shown.c_str(), Reason(m_writer->GetWriteErrorNumber()));
    return TORV_E_NOTDONE;
  }
  return TORV_S_OK;
}

std::uint32_t TORVCreateEBOMAssemblyExporter(TORVDocument* document, const TORVRepType* type, bool,
                                             TORVRepresentation** representation) {
  // The cast gives null for a null document as well as for one of another kind, so one test covers
  // both.
  auto* eBom = dynamic_cast<TORVEBOMDocument*>(document);
  if (eBom == nullptr || type == nullptr || representation == nullptr) return TORV_E_INVALIDARG;
  if (*type != TORVRepType(TORVString(u"Assembly"))) return TORV_E_UNSUPPORTED;
  TORVRepresentation* made = new (std::nothrow) TORVEBOMAssemblyExporter(*eBom);
  if (made == nullptr) return TORV_E_NOTDONE;
  *representation = made;
  return TORV_S_OK;
}
