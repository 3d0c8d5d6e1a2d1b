/*
 * Gives the fuzz targets their files, their silence and their way to fail. Trouble ends in abort,
 * whether a file cannot be stored or a finding is reported, so callers need not check for it.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

std::string ScratchFile(const std::string& name) {
  // Static, so every name asked for in one run lands in the same folder.
  static const torvtest::ScratchFolder folder("torvebom-fuzz");
  return folder / name;
}

void WriteBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  if (!torvtest::WriteBytes(path, std::string(reinterpret_cast<const char*>(data), size))) {
    std::perror(path.c_str());
    std::abort();
  }
}

TORVString Text(const std::string& utf8) { return TORVString(utf8.data(), utf8.size(), nullptr); }

void QuietMessages::Receive(TORVMessageKind, const char*) {}

void QuietMessages::Install() {
  // Static because SetSink is given its address, which must stay valid after Install returns.
  static QuietMessages sink;
  TORVMessages::SetSink(&sink);
}

std::uint32_t Choice(const std::uint8_t* data, std::size_t size) {
  // Empty input returns this start value, which is odd, so the reading target takes two threads
  // for it.
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

void Finding(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "FINDING: %s\n---- text ----\n%s\n---- end ----\n", what.c_str(), text.c_str());
  std::abort();
}

}  // namespace fuzzsupport
