#pragma once
#include <cstddef>

#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"
#include "platform/xmltk/TORVXMLTkExport.h"

struct XML_ParserStruct;

// Reads one XML file (UTF-8, UTF-16 with a byte-order mark, or the encoding its
// declaration names) in blocks and calls its handler (borrowed) for what it holds, in
// document order. Nothing outside the file is ever read: external entities and
// external DTDs are reported, not loaded, and entity-expansion attacks are refused.
// Character data of one text run reaches the handler in one Characters call, however
// the file was split into blocks; text outside the root element is not delivered.
class TORVXMLTK_EXPORT TORVXMLSAXDriver : public TORVMemoryManaged {
 public:
  static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

  explicit TORVXMLSAXDriver(TORVAbstractSAXHandler* handler) noexcept : m_handler(handler) {}
  TORVXMLSAXDriver(const TORVXMLSAXDriver&) = delete;
  TORVXMLSAXDriver& operator=(const TORVXMLSAXDriver&) = delete;
  virtual ~TORVXMLSAXDriver();

  // Parses the file at `path`. Success once the whole file was well-formed. A file that
  // is not: the handler's FatalError with expat's position, one TORVError message with
  // the reason, and TORV_E_NOTDONE. A file that cannot be opened or read (missing, a
  // folder): one TORVError message naming it and TORV_E_NOTDONE, without any handler
  // call. No handler: TORV_E_INVALIDARG.
  virtual TORVResult Parse(TORVFilePath& path);

  // How many bytes are read and handed to the parser at a time (at least 1).
  void SetBlockSize(std::size_t bytes) noexcept { m_blockSize = bytes == 0 ? 1 : bytes; }
  std::size_t GetBlockSize() const noexcept { return m_blockSize; }

  // While Parse runs, the line (from 1) where the markup being delivered to the
  // handler starts; 0 outside a parse.
  int GetCurrentLine() const noexcept;

 private:
  TORVAbstractSAXHandler* m_handler;
  std::size_t m_blockSize = kDefaultBlockSize;
  XML_ParserStruct* m_active = nullptr;  // expat's parser while Parse runs
};
