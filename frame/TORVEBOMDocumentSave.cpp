// The writing road's end: the document closes the file its writer wrote.
#include "frame/TORVEBOMDocument.h"
#include "platform/base/TORVMessages.h"
#include "writer/TORVXMLWriteUtil.h"

// Only the pointer is kept: DoSave closes the writer but does not delete it, so it must live until
// then.
void TORVEBOMDocument::SetEBOMXMLWriter(TORVXMLWriteUtil* writer) { m_writer = writer; }

TORVResult TORVEBOMDocument::DoSave() {
  TORVXMLWriteUtil* writer = m_writer;
  // Forgotten before closing, so a second DoSave without a new writer answers TORV_E_NOTDONE.
  m_writer = nullptr;
  if (writer == nullptr) return TORV_E_NOTDONE;
  writer->CloseFile();
  // Asked after CloseFile, so that an error recorded while closing counts too.
  if (writer->HasWriteError()) {
    TORVError::Printf("Writing of %s failed: the file is not complete.\n",
                      TORVStringAsciiCharUtil(writer->GetFilePath(), false, '_').c_str());
    return TORV_E_NOTDONE;
  }
  return TORV_S_OK;
}
