#pragma once
// Pieces shared by the fuzz targets: one scratch folder per fuzzing process (removed at
// exit), a message sink that keeps the channels quiet, and expat's verdict on a text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/TORVMessages.h"
#include "platform/base/TORVString.h"

namespace fuzzsupport {

// The folder made by mkdtemp under $TMPDIR (or /tmp) at the first call; the process
// aborts when none can be made, since no target can run without it.
const std::string& ScratchDir();
// `name` inside the scratch folder.
std::string ScratchFile(const std::string& name);

// Writes `size` bytes to `path` (replacing it); aborts when the bytes cannot be stored.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
// The whole file, or an empty text when it cannot be read.
std::string ReadBytes(const std::string& path);

// Empty when expat parses `text` to its end, else its message with line and column.
std::string XmlError(const std::string& text);

TORVString Text(const std::string& utf8);

// Installed for the whole run: messages are counted, not printed, so that the fuzzer's
// own output stays readable and fast.
class QuietMessages : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override;
  static void Install();
};

// Prints `what` with the text that shows it and aborts, so libFuzzer keeps the input.
[[noreturn]] void Finding(const std::string& what, const std::string& text);

}  // namespace fuzzsupport
