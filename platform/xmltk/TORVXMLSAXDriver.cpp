/*
 * Opens an XML file, chooses a road to read it and lets that road drive the handler. Parse clears
 * the thread's end record and turns exhausted memory into a result, while ParseFile makes the
 * checks and then tries the fast road, two threads and one thread, in that order. A road that
 * reports it did not take the file lets control fall through to the next.
 */
#include "platform/xmltk/TORVXMLSAXDriver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/base/TORVMessages.h"
#include "platform/xmltk/internal/TORVSaxExpat.h"
#include "platform/xmltk/internal/TORVSaxFastRoad.h"
#include "platform/xmltk/internal/TORVSaxOneThread.h"
#include "platform/xmltk/internal/TORVSaxReadThreads.h"
#include "platform/xmltk/internal/TORVSaxTwoThreads.h"

namespace {
struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

thread_local int t_readThreads = 0;  // what a driver's 0 means on this thread
}  // namespace

TORVXMLSAXDriver::~TORVXMLSAXDriver() = default;

int TORVXMLSAXDriver::GetCurrentLine() const noexcept {
  // Without an active parser the line comes from the event being delivered, since a parsing thread
  // may already be further on.
  return m_active != nullptr ? torvsax::LineOf(m_active) : m_eventLine;
}

void TORVXMLSAXDriver::SetThreadReadThreads(int threads) noexcept {
  t_readThreads = threads == 1 || threads == 2 ? threads : 0;
}

TORVXMLParseEnd TORVXMLSAXDriver::GetLastParseEnd() noexcept { return torvsax::LastEnd(); }

void TORVXMLSAXDriver::ForgetLastParseEnd() noexcept { torvsax::ForgetEnd(); }

TORVResult TORVXMLSAXDriver::Parse(TORVFilePath& path) {
  // Cleared first, so that an early return, say for a folder, does not leave the previous file's
  // end on record.
  torvsax::ForgetEnd();
  try {
    return ParseFile(path);
  } catch (const std::bad_alloc&) {
    // Not even the file's name could be copied for the message.
    TORVError::Printf("XML parsing failed: memory exhausted\n");
    return TORV_E_NOTDONE;
  }
}

TORVResult TORVXMLSAXDriver::ParseFile(TORVFilePath& path) {
  TORVStringAsciiCharUtil shown(path.GetString(), false, '_');
  if (m_handler == nullptr) {
    TORVError::Printf("XML file %s not parsed: the SAX driver has no handler\n", shown.c_str());
    return TORV_E_INVALIDARG;
  }
  if (path.IsDirectory()) {
    TORVError::Printf("Cannot read the XML file %s: it is a folder\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
  // A stale errno would give a false reason if OpenFile returned null without setting it; 0
  // selects the fixed text.
  errno = 0;
  FileHandle file(path.OpenFile("rb"));
  if (file == nullptr) {
    TORVError::Printf("Cannot open the XML file %s: %s\n", shown.c_str(),
                      errno != 0 ? std::strerror(errno) : "the path cannot be used");
    return TORV_E_NOTDONE;
  }
  m_fastRoadUsed = false;
  try {
    // The driver's own setting wins: driver 1 with thread 2 gives 1, driver 0 with thread 2 gives
    // 2.
    const int threads = m_readThreads != 0 ? m_readThreads : t_readThreads;
    if (const int fastThreads = torvsax::ChooseFastRoad(threads, file.get())) {
      int taken = 0;
      TORVResult result = torvsax::ParseOnFastRoad(*m_handler, file.get(), path.GetString(), shown.c_str(),
                                                   m_blockSize, m_queueBlockSize, fastThreads == 2, &m_restart,
                                                   m_eventLine, taken);
      // While `taken` is 0 the result is dropped and the next road tried; otherwise it is the
      // thread count.
      if (taken != 0) {
        m_threadsUsed = taken;
        m_fastRoadUsed = true;
        return result;
      }
    }
    if (torvsax::ChooseReadThreads(threads, file.get()) == 2) {
      m_threadsUsed = 2;
      bool started = false;
      TORVResult result = torvsax::ParseOnTwoThreads(*m_handler, file.get(), path.GetString(), shown.c_str(),
                                                     m_blockSize, m_queueBlockSize, m_eventLine, started);
      if (started) return result;
    }
    // Also replaces the 2 set above when the second thread did not start.
    m_threadsUsed = 1;
    return torvsax::ParseOnOneThread(*m_handler, file.get(), path.GetString(), shown.c_str(), m_blockSize,
                                     m_active);
  } catch (const std::bad_alloc&) {
    TORVError::Printf("XML parsing of %s failed: memory exhausted\n", shown.c_str());
    return TORV_E_NOTDONE;
  }
}
