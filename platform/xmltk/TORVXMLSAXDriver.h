#pragma once
#include <cstddef>
#include <functional>
#include <utility>

#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/xmltk/TORVAbstractSAXHandler.h"
#include "platform/xmltk/TORVXMLTkExport.h"

struct XML_ParserStruct;

// How the last parse on a thread ended, as values: what its TORVError message says in
// words. `reason` is a static text (expat's error text, or why the parse stopped);
// `error` the errno of a read error.
struct TORVXMLParseEnd {
  enum class Kind { None, Success, NotWellFormed, Stopped, ReadError, NoMemory };
  Kind kind = Kind::None;
  int line = 0;
  int column = 0;
  int error = 0;
  const char* reason = "";
};

// Reads one XML file (UTF-8, UTF-16 with a byte-order mark, or the encoding its
// declaration names) in blocks and calls its handler (borrowed) for what it holds, in
// document order. Nothing outside the file is ever read: external entities and
// external DTDs are reported, not loaded, and entity-expansion attacks are refused.
// Character data of one text run reaches the handler in one Characters call, however
// the file was split into blocks; text outside the root element is not delivered.
// A large file may be read on two threads (SetReadThreads): a second thread parses
// while the calling thread makes every handler call and prints every message, the
// same calls in the same order with the same texts and lines as on one thread.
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

  // How the last Parse called on this thread ended (Kind::None before the first, and
  // after ForgetLastParseEnd); the same on either reading road.
  static TORVXMLParseEnd GetLastParseEnd() noexcept;
  static void ForgetLastParseEnd() noexcept;

  // How many bytes are read and handed to the parser at a time (at least 1).
  void SetBlockSize(std::size_t bytes) noexcept { m_blockSize = bytes == 0 ? 1 : bytes; }
  std::size_t GetBlockSize() const noexcept { return m_blockSize; }

  // While Parse runs, the line (from 1) where the markup being delivered to the
  // handler starts; 0 outside a parse.
  int GetCurrentLine() const noexcept;

  // Threads that read the file: 1 or 2 forces that road. 0 (the default) leaves it to
  // the environment variable TORVEBOM_READ_THREADS (1 or 2), and without it to the
  // machine: two threads when the process may run on two cores or more and the file
  // holds 1 MiB or more, else one.
  void SetReadThreads(int threads) noexcept { m_readThreads = threads == 1 || threads == 2 ? threads : 0; }
  // What 0 means for the drivers of the calling thread: 1 or 2 forces that road for
  // every Parse on this thread whose driver leaves the choice open; 0 (the default)
  // leaves it to the environment and the machine as above.
  static void SetThreadReadThreads(int threads) noexcept;
  int GetReadThreads() const noexcept { return m_readThreads; }
  // The threads the last Parse read the file with; 0 before a file was opened.
  int GetReadThreadsUsed() const noexcept { return m_threadsUsed; }
  // Whether the last Parse read the file on the fast road: the driver's own scanner
  // for the common file (UTF-8 without a DOCTYPE), tried when no road of threads was
  // asked for and TORVEBOM_SAX_ROAD=fast is set; a file it does not read whole is read
  // by expat from its start, before any handler call.
  bool GetFastRoadUsed() const noexcept { return m_fastRoadUsed; }
  // For a handler that can begin again: lets the fast road make its calls as it reads.
  // When it then meets something it leaves to expat, it calls `restart`, which must
  // drop what the handler built and bring it back to where it stood before the parse
  // (it sees StartDocument again next); what the road's attempt printed on the calling
  // thread is held back until the parse ends and dropped then. Without a restart the
  // road checks the whole file before its first call. An empty function clears it.
  void SetRestart(std::function<void()> restart) { m_restart = std::move(restart); }

  // Bytes of one block of events handed from the parsing thread to the calling thread
  // (at least 16; an event larger than a block travels in a block of its own).
  static constexpr std::size_t kDefaultQueueBlockSize = 256 * 1024;
  void SetQueueBlockSize(std::size_t bytes) noexcept { m_queueBlockSize = bytes < 16 ? 16 : bytes; }

 private:
  TORVResult ParseFile(TORVFilePath& path);

  TORVAbstractSAXHandler* m_handler;
  std::size_t m_blockSize = kDefaultBlockSize;
  XML_ParserStruct* m_active = nullptr;  // expat's parser while the one-thread road runs
  int m_eventLine = 0;                   // the line of the event being delivered from the queue
  int m_readThreads = 0;
  int m_threadsUsed = 0;
  bool m_fastRoadUsed = false;
  std::function<void()> m_restart;
  std::size_t m_queueBlockSize = kDefaultQueueBlockSize;
};
