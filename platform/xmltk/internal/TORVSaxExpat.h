#pragma once
// What both reading roads of the SAX driver share: expat on our memory manager, the
// parser's RAII handle and its position, the callbacks, the loop over the file's blocks
// and the messages for each way a parse ends.
#include <expat.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/base/TORVResult.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"

namespace torvsax {

extern const XML_Memory_Handling_Suite kExpatMemory;

struct ParserFreer {
  void operator()(XML_ParserStruct* parser) const noexcept { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<XML_ParserStruct, ParserFreer>;

constexpr std::size_t kLargestBlock = 1u << 30;  // XML_GetBuffer takes an int

inline int ToInt(XML_Size value) {
  return value > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}
inline int LineOf(XML_Parser parser) { return ToInt(XML_GetCurrentLineNumber(parser)); }
inline int ColumnOf(XML_Parser parser) { return ToInt(XML_GetCurrentColumnNumber(parser)) + 1; }

// How a parse ended. Reasons are static texts.
struct ParseOutcome {
  enum class Kind { Success, NotWellFormed, Stopped, ReadError, NoMemory };
  Kind kind = Kind::NoMemory;
  int line = 0;
  int column = 0;
  const char* reason = "";  // expat's error text, or why the parse stopped
  int error = 0;            // errno of a read error
};

inline ParseOutcome Ended(ParseOutcome::Kind kind) {
  ParseOutcome outcome;
  outcome.kind = kind;
  return outcome;
}

// The one TORVError message for each way a parse ends but success, and the result;
// the ending is kept as the thread's last parse end.
TORVResult Report(const ParseOutcome& outcome, const char* shown);
TORVXMLParseEnd LastEnd() noexcept;
void ForgetEnd() noexcept;

// Points expat's callbacks at `run`'s static On... operations (a road makes this a
// friend), the same set for both roads, so that both read nothing from outside the file.
template <class Run>
void InstallCallbacks(XML_Parser parser, Run* run) {
  XML_SetUserData(parser, run);
  XML_SetElementHandler(parser, Run::OnStartElement, Run::OnEndElement);
  XML_SetCharacterDataHandler(parser, Run::OnCharacters);
  XML_SetProcessingInstructionHandler(parser, Run::OnProcessingInstruction);
  XML_SetCommentHandler(parser, Run::OnComment);
  XML_SetSkippedEntityHandler(parser, Run::OnSkippedEntity);
  XML_SetStartDoctypeDeclHandler(parser, Run::OnDocumentType);
  // Reports external entities and loads none; the external DTD subset and external
  // parameter entities are never read either. Expat's protection against entity
  // expansion attacks stays at its defaults (on).
  XML_SetExternalEntityRefHandler(parser, Run::OnExternalEntity);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

// Feeds `file` to expat in blocks of `blockSize` bytes, telling `run` where the document
// starts, ends and turns out not to be well-formed (Run: StartDocument, EndDocument,
// FatalError, Stopped, StopReason). `cancelled()` is asked before each block.
template <class Run, class Cancelled>
ParseOutcome ParseInBlocks(XML_Parser parser, Run& run, std::FILE* file, std::size_t blockSize,
                           Cancelled cancelled) {
  const int block = static_cast<int>(blockSize > kLargestBlock ? kLargestBlock : blockSize);
  bool started = false;
  for (;;) {
    if (cancelled()) return Ended(ParseOutcome::Kind::Stopped);
    void* buffer = XML_GetBuffer(parser, block);
    if (buffer == nullptr) return Ended(ParseOutcome::Kind::NoMemory);
    std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(block), file);
    if (std::ferror(file)) {
      ParseOutcome outcome = Ended(ParseOutcome::Kind::ReadError);
      outcome.error = errno;
      return outcome;
    }
    // Only now is the file known to be readable: a file that cannot be read makes no
    // handler call at all.
    if (!started) {
      run.StartDocument();
      started = true;
    }
    bool last = got < static_cast<std::size_t>(block);
    if (XML_ParseBuffer(parser, static_cast<int>(got), last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) break;
    if (last) {
      run.EndDocument();
      if (!run.Stopped()) return Ended(ParseOutcome::Kind::Success);
      break;
    }
  }
  if (run.Stopped()) {
    ParseOutcome outcome = Ended(ParseOutcome::Kind::Stopped);
    outcome.reason = run.StopReason();
    return outcome;
  }
  XML_Error code = XML_GetErrorCode(parser);
  if (code == XML_ERROR_NO_MEMORY) return Ended(ParseOutcome::Kind::NoMemory);
  ParseOutcome outcome = Ended(ParseOutcome::Kind::NotWellFormed);
  outcome.line = LineOf(parser);
  outcome.column = ColumnOf(parser);
  outcome.reason = XML_ErrorString(code);
  run.FatalError(outcome.line, outcome.column);
  return outcome;
}

}  // namespace torvsax
