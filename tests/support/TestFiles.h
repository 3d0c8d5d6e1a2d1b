#pragma once
// Temporary folders and message capture shared by the test programs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/TORVMessages.h"

namespace torvtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "torvebom") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }
  // Writes `content` to the file `name` in the folder; answers its path.
  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  // Copies a folder of the source tree below the scratch folder; answers the copy's path.
  std::string Copy(const std::string& folder, const std::string& name) const {
    std::filesystem::copy(folder, *this / name, std::filesystem::copy_options::recursive);
    return *this / name;
  }

 private:
  std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Collects every message of the channels while it lives.
class MessageCapture : public TORVMessageSink {
 public:
  MessageCapture() : m_previous(TORVMessages::SetSink(this)) {}
  ~MessageCapture() override { TORVMessages::SetSink(m_previous); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  void Receive(TORVMessageKind kind, const char* text) override { messages.emplace_back(kind, text); }
  // Messages of that kind whose text contains `part`.
  int Count(TORVMessageKind kind, const std::string& part = "") const {
    int count = 0;
    for (const auto& message : messages)
      if (message.first == kind && message.second.find(part) != std::string::npos) ++count;
    return count;
  }
  std::vector<std::pair<TORVMessageKind, std::string>> messages;

 private:
  TORVMessageSink* m_previous;
};

}  // namespace torvtest
