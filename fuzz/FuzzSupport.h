#pragma once
// Pieces shared by the fuzz targets beside the test-support library: a scratch file per
// target, a message sink that keeps the channels quiet, and how a finding is reported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/TORVMessages.h"
#include "platform/base/TORVString.h"
#include "tests/support/TestFiles.h"
#include "tests/support/XmlCheck.h"

namespace fuzzsupport {

// `name` inside a scratch folder of the test-support library, made at the first call
// and removed at exit.
std::string ScratchFile(const std::string& name);

// Writes `size` bytes to `path` (replacing it); aborts when the bytes cannot be stored.
void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size);

TORVString Text(const std::string& utf8);

// Installed for the whole run: messages are counted, not printed, so that the fuzzer's
// own output stays readable and fast.
class QuietMessages : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override;
  static void Install();
};

// A number that the bytes of one input decide, so that a saved input takes the same
// road when it is run again.
std::uint32_t Choice(const std::uint8_t* data, std::size_t size);

// Prints `what` with the text that shows it and aborts, so libFuzzer keeps the input.
[[noreturn]] void Finding(const std::string& what, const std::string& text);

}  // namespace fuzzsupport
