// The SAX driver's roads on arbitrary bytes: the file is parsed on one thread, on two
// (queue and read blocks of sizes the input decides) and with the fast road allowed
// (which reads the file itself or leaves it to expat); the handler calls, the lines
// the driver reports during them, the result and the messages must be the same.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"

namespace {

// Every call as text, with the line of the driver while it is made.
class Transcript : public TORVAbstractSAXHandler {
 public:
  explicit Transcript(const TORVXMLSAXDriver*& driver) : m_driver(driver) {}
  TORVResult StartDocument() override { return Note("D"); }
  TORVResult EndDocument() override { return Note("/D"); }
  TORVResult StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) override {
    // Both roads fill the map in the same order, so its own order must agree too.
    std::string line = "<" + name.toUTF8();
    attributes.ForEach([&](const TORVString& key, TORVString& value) { line += " " + key.toUTF8() + "=" + value.toUTF8(); });
    return Note(line);
  }
  TORVResult EndElement(const TORVString& name) override { return Note("</" + name.toUTF8()); }
  TORVResult Characters(const TORVString& text) override { return Note("T" + text.toUTF8()); }
  TORVResult ProcessingInstruction(const TORVString& target, const TORVString& data) override {
    return Note("?" + target.toUTF8() + " " + data.toUTF8());
  }
  TORVResult Comment(const TORVString& text) override { return Note("!" + text.toUTF8()); }
  TORVResult SkippedEntity(const TORVString& name) override { return Note("&" + name.toUTF8()); }
  TORVResult DocumentType(const TORVString& name, const TORVString& publicId, const TORVString& systemId) override {
    return Note("DT" + name.toUTF8() + "|" + publicId.toUTF8() + "|" + systemId.toUTF8());
  }
  TORVResult FatalError(const TORVString& publicId, const TORVString&, int line, int column) override {
    return Note("F" + std::to_string(line) + ":" + std::to_string(column) + publicId.toUTF8());
  }
  TORVResult Warning(const TORVString& publicId, const TORVString& systemId, int line, int column) override {
    return Note("W" + std::to_string(line) + ":" + std::to_string(column) + publicId.toUTF8() + "|" +
                systemId.toUTF8());
  }
  std::string text;

  // What the driver's restart asks: everything forgotten.
  void BeginAgain() { text.clear(); }

 private:
  TORVResult Note(const std::string& call) {
    text += std::to_string(m_driver->GetCurrentLine()) + " " + call + "\n";
    return TORV_S_OK;
  }
  const TORVXMLSAXDriver*& m_driver;
};

// Messages as text for the one parse.
class Messages : public TORVMessageSink {
 public:
  Messages() : m_previous(TORVMessages::SetSink(this)) {}
  ~Messages() override { TORVMessages::SetSink(m_previous); }
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  void Receive(TORVMessageKind kind, const char* message) override {
    text += TORVMessages::KindName(kind);
    text += message;
  }
  std::string text;

 private:
  TORVMessageSink* m_previous;
};

// `threads` 0: the fast road allowed (`fastRoad` says on how many threads); with
// `restartable` it reads in one pass.
std::string Parse(const std::string& path, int threads, std::size_t readBlock, std::size_t queueBlock,
                  bool restartable = false, const char* fastRoad = "fast1") {
  Messages messages;
  const TORVXMLSAXDriver* shown = nullptr;
  Transcript transcript(shown);
  TORVXMLSAXDriver driver(&transcript);
  shown = &driver;
  // 0: the driver's choice with the fast road allowed.
  if (threads == 0) {
    setenv("TORVEBOM_SAX_ROAD", fastRoad, 1);
    unsetenv("TORVEBOM_READ_THREADS");
  }
  if (restartable) driver.SetRestart([&transcript] { transcript.BeginAgain(); });
  driver.SetReadThreads(threads);
  driver.SetBlockSize(readBlock);
  driver.SetQueueBlockSize(queueBlock);
  TORVFilePath file(fuzzsupport::Text(path));
  const std::uint32_t code = driver.Parse(file).GetCode();
  if (threads == 0) unsetenv("TORVEBOM_SAX_ROAD");
  return transcript.text + "result " + std::to_string(code) + "\n" + messages.text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::string path = fuzzsupport::ScratchFile("roads.xml");
  fuzzsupport::WriteBytes(path, bytes, size);
  const std::uint32_t choice = fuzzsupport::Choice(bytes, size);
  const std::size_t readBlocks[] = {1, 7, 4096, TORVXMLSAXDriver::kDefaultBlockSize};
  const std::size_t queueBlocks[] = {16, 64, 1000, TORVXMLSAXDriver::kDefaultQueueBlockSize};
  const std::size_t readBlock = readBlocks[choice % 4];
  const std::string one = Parse(path, 1, readBlock, TORVXMLSAXDriver::kDefaultQueueBlockSize);
  const std::string two = Parse(path, 2, readBlock, queueBlocks[(choice / 4) % 4]);
  if (one != two) fuzzsupport::Finding("the two roads differ", "one thread:\n" + one + "\ntwo threads:\n" + two);
  const std::string fast = Parse(path, 0, readBlock, TORVXMLSAXDriver::kDefaultQueueBlockSize);
  if (one != fast) fuzzsupport::Finding("the fast road differs", "one thread:\n" + one + "\nfast road:\n" + fast);
  const std::string onePass = Parse(path, 0, readBlock, queueBlocks[(choice / 16) % 4], true,
                                    (choice / 64) % 2 == 0 ? "fast1" : "fast2");
  if (one != onePass)
    fuzzsupport::Finding("the fast road's one pass differs", "one thread:\n" + one + "\none pass:\n" + onePass);
  return 0;
}
