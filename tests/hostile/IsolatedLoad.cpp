/*
 * Runs a document load in a forked child, so that a crash or an endless run ends the child and not
 * the test. The child turns the outcome into lines of key and number, followed by the collected
 * messages, and sends them through a pipe. The parent drains the pipe until it closes or the
 * deadline passes, reaps the child, and parses the text only after an exit status of 0. Measure
 * walks the loaded model while the document is still held. FileMaker is separate: it writes large
 * input files and remembers a failed write until Close.
 */
#include "IsolatedLoad.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMDocumentObject.h"
#include "platform/base/TORVFile.h"
#include "platform/base/TORVMessages.h"
#include "registry/TORVEBOMObject.h"

// Present only in builds with LeakSanitizer.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace hostiletest {

namespace {

constexpr std::size_t kMessageCut = 400;
// Bounds the report: the size is tested before a message is added, so the text can pass this limit
// by one line, and later messages are dropped.
constexpr std::size_t kMostMessageBytes = 256 * 1024;

class Collect : public TORVMessageSink {
 public:
  void Receive(TORVMessageKind kind, const char* text) override {
    if (m_text.size() > kMostMessageBytes) return;
    std::string line = text;
    if (line.size() > kMessageCut) line.resize(kMessageCut);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    m_text += std::string(TORVMessages::KindName(kind)) + ": " + line + "\n";
  }
  const std::string& Text() const { return m_text; }

 private:
  std::string m_text;
};

std::string Utf8(const TORVString& text) {
  std::size_t size = text.getConvertToUTF8Size();
  std::string bytes(size, '\0');
  text.convertToUTF8(&bytes[0], size);
  bytes.resize(size > 0 ? size - 1 : 0);
  return bytes;
}

// Gives a high-water mark, which does not fall when memory is freed, so growth shows only what
// exceeds the peak before the load.
long MaxRssKiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

struct Shape {
  long rootChildren = -1;
  long nodes = 0;
  long depth = 0;
  long longestName = 0;
  bool marker = false;
};

// Without recursion: the nested case is a million levels deep.
Shape Measure(TORVEBOMObject& model, const std::string& marker) {
  Shape shape;
  TORVEBOMDocumentObjectHandle root;
  model.GetRootDocument(root);
  if (!root.IsValid()) return shape;
  TORVEBOMChildObjectHandle assembly;
  root->GetRootAssembly(assembly);
  if (!assembly.IsValid()) return shape;
  int count = 0;
  assembly->GetChildCount(count);
  shape.rootChildren = count;
  // The assembly is entered at depth 1. Pending nodes wait in this vector on the heap, and a child
  // reached through two parents is counted once for each.
  std::vector<std::pair<TORVEBOMChildObjectHandle, long>> open{{assembly, 1}};
  while (!open.empty()) {
    TORVEBOMChildObjectHandle child = open.back().first;
    long depth = open.back().second;
    open.pop_back();
    ++shape.nodes;
    if (depth > shape.depth) shape.depth = depth;
    TORVString text;
    child->GetName(text);
    if (text.length() > shape.longestName) shape.longestName = text.length();
    if (!marker.empty()) {
      std::string texts = Utf8(text);
      child->GetIdentifier(text);
      texts += Utf8(text);
      child->GetRefLinkId(text);
      texts += Utf8(text);
      child->GetConfigName(text);
      texts += Utf8(text);
      if (texts.find(marker) != std::string::npos) shape.marker = true;
    }
    child->GetChildCount(count);
    for (int i = 0; i < count; ++i) {
      TORVEBOMChildObjectHandle next;
      child->GetChild(i, next);
      if (next.IsValid()) open.emplace_back(next, depth + 1);
    }
  }
  return shape;
}

std::string RunLoad(const std::string& path, const std::string& marker) {
  Collect messages;
  // The sink is a pointer to a local object, so it must be reset before messages goes out of
  // scope.
  TORVMessages::SetSink(&messages);
  long before = MaxRssKiB();
  auto start = std::chrono::steady_clock::now();
  std::ostringstream report;
  {
    TORVDocument* created = nullptr;
    TORVEBOMReaderCreateDocument(&created);
    auto* document = static_cast<TORVEBOMDocument*>(created);
    document->RaiseReference();
    document->SetFileHandle(TORVFileHandle(new TORVFile(TORVFilePath(TORVString(path.data(), path.size(), nullptr)))));
    std::uint32_t header = document->DoLoadHeader();
    std::uint32_t load = document->DoLoad();
    TORVEBOMObject* model = nullptr;
    document->GetEBOMObject(model);
    Shape shape;
    // The walk has to come before LowerReference, which may free the document and the model with
    // it; afterwards the pointer is only compared with null.
    if (model != nullptr) shape = Measure(*model, marker);
    document->LowerReference();
    report << "header " << header << "\nload " << load << "\nmodel " << (model != nullptr ? 1 : 0)
           << "\nrootChildren " << shape.rootChildren << "\nnodes " << shape.nodes << "\ndepth " << shape.depth
           << "\nlongestName " << shape.longestName << "\nmarker " << (shape.marker ? 1 : 0) << "\n";
  }
  long millis = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  long after = MaxRssKiB();
  TORVMessages::SetSink(nullptr);
  // The weak symbol is null without LeakSanitizer. The check runs after the document's reference
  // is given back, so that the load's own objects do not still count as in use.
  long leaks = __lsan_do_recoverable_leak_check != nullptr ? (__lsan_do_recoverable_leak_check() != 0 ? 1 : 0) : 0;
  report << "growth " << (after - before) << "\nmillis " << millis << "\nleaks " << leaks << "\nmessages\n"
         << messages.Text();
  return report.str();
}

// write may take only part of the text, so the rest is offered again. An error other than EINTR
// gives up, and a text cut before its messages line is reported by Parse as ended early.
void WriteAllTo(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    done += static_cast<std::size_t>(put);
  }
}

// Reads pairs of key and number until the messages line, which must come last because free text
// follows it. The child's "prepare failed" and "exception" texts hold no number, so the read
// fails, the loop ends and the report stays unfinished.
void Parse(const std::string& text, LoadReport& report) {
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "messages") {
      std::getline(in, key);
      std::ostringstream rest;
      rest << in.rdbuf();
      report.messages = rest.str();
      report.finished = true;
      return;
    }
    long long value = 0;
    in >> value;
    if (key == "header") report.headerResult = static_cast<std::uint32_t>(value);
    if (key == "load") report.loadResult = static_cast<std::uint32_t>(value);
    if (key == "model") report.hasModel = value != 0;
    if (key == "rootChildren") report.rootChildren = static_cast<long>(value);
    if (key == "nodes") report.nodes = static_cast<long>(value);
    if (key == "depth") report.depth = static_cast<long>(value);
    if (key == "longestName") report.longestName = static_cast<long>(value);
    if (key == "marker") report.markerInModel = value != 0;
    if (key == "growth") report.peakGrowthKiB = static_cast<long>(value);
    if (key == "millis") report.milliseconds = static_cast<long>(value);
    if (key == "leaks") report.leaks = static_cast<long>(value);
  }
  report.failure = "the child's report ended early";
}

}  // namespace

LoadReport LoadInChild(const std::string& path, const std::string& marker, int deadlineSeconds,
                       const std::function<bool()>& prepare) {
  LoadReport report;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    report.failure = "no pipe";
    return report;
  }
  // Empties the stdio buffers before the fork, so that output still waiting is not copied into the
  // child and printed twice.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) {
    report.failure = "no fork";
    return report;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string text;
    try {
      text = !prepare || prepare() ? RunLoad(path, marker) : "prepare failed\n";
    } catch (...) {
      text = "exception\n";
    }
    WriteAllTo(pipeEnds[1], text);
    ::close(pipeEnds[1]);
    ::_exit(0);  // the test program's state is the parent's to tear down
  }
  ::close(pipeEnds[1]);
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
  bool killed = false;
  char buffer[65536];
  // Reading goes on while the child runs: a report larger than the pipe's buffer would otherwise
  // block its write, and the child would not exit.
  for (;;) {
    // The time left is worked out anew each round, so neither signals nor slow output extend the
    // deadline. A rest below one millisecond truncates to 0 and counts as over.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      killed = true;
      break;
    }
    struct pollfd wait {pipeEnds[0], POLLIN, 0};
    int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    ssize_t got = ::read(pipeEnds[0], buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (killed) {
    report.failure = "did not finish within " + std::to_string(deadlineSeconds) + " s";
    return report;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    report.failure = WIFSIGNALED(status) ? "child died of signal " + std::to_string(WTERMSIG(status))
                                         : "child exited with " + std::to_string(WEXITSTATUS(status));
    return report;
  }
  Parse(text, report);
  return report;
}

FileMaker::FileMaker(const std::string& path) : m_file(std::fopen(path.c_str(), "wb")), m_ok(m_file != nullptr) {}

FileMaker::~FileMaker() { Close(); }

FileMaker& FileMaker::operator<<(const std::string& text) {
  if (m_file != nullptr && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
    m_ok = false;
  return *this;
}

FileMaker& FileMaker::Repeat(const std::string& text, std::size_t times) {
  // Large pieces: a million small writes cost more than the load they feed.
  std::string block;
  // Enough copies to pass 1 MiB. For 10 bytes that is 1048576 / 10 + 1 = 104858 copies, so 250000
  // repeats go out as two full blocks and one of 40284. An empty text takes 1 to avoid dividing by
  // zero.
  const std::size_t perBlock = text.empty() ? 1 : (1u << 20) / text.size() + 1;
  for (std::size_t i = 0; i < perBlock && i < times; ++i) block += text;
  for (std::size_t done = 0; done < times; done += perBlock) {
    std::size_t now = times - done < perBlock ? times - done : perBlock;
    if (now == perBlock) {
      *this << block;
    } else {
      *this << block.substr(0, now * text.size());
    }
  }
  return *this;
}

// fclose writes out what is still buffered, so a full disk may show only here. A second call, such
// as the destructor's, returns the stored result.
bool FileMaker::Close() {
  if (m_file == nullptr) return m_ok;
  if (std::fclose(m_file) != 0) m_ok = false;
  m_file = nullptr;
  return m_ok;
}

// A path that stat cannot read gives 0, the same as an empty file.
std::size_t FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
}

}  // namespace hostiletest
