/*
 * Reads an assembly tree from a file, writes one, or does both in one go, choosing by the file
 * name's extension between a registered format and the E-BOM functions. Read and Write do the
 * common part: they keep the library initialised, capture messages and attach them to the failures
 * they pass on. A writer fills the path given by a TORVEBOMRoadOutputFile, and Commit follows once
 * it returns. Translate keeps the E-BOM reading document alive across the write, because its
 * header record goes into the new file.
 */
#include "road/TORVEBOMRoad.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "frame/TORVEBOMDocument.h"
#include "frame/TORVEBOMEntryPoints.h"
#include "platform/base/TORVDocumentInformation.h"
#include "platform/base/TORVFilePath.h"
#include "platform/calyx/TORVExportRepresentation.h"
#include "platform/xmltk/TORVXMLSAXDriver.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "road/TORVEBOMRoadInputFile.h"
#include "road/TORVEBOMRoadOutputFile.h"
#include "road/TORVEBOMRoadUnits.h"
#include "road/TORVEBOMRoadWords.h"
#include "road/internal/CountedDocument.h"
#include "road/internal/OptionGate.h"
#include "road/internal/ProgressWatch.h"
#include "road/internal/TreeImport.h"

namespace {
using Clock = std::chrono::steady_clock;
using torvroad::CountedDocument;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// What one extension is read and written with. Either may be empty, and a default Format, with
// both empty, sends the file to the E-BOM functions.
struct Format {
  TORVEBOMRoad::Reader reader;
  TORVEBOMRoad::Writer writer;
};

class Formats {
 public:
  static Formats& Instance() {
    // Made on first use, so a format may be registered from a static initialiser in another source
    // file.
    static Formats formats;
    return formats;
  }
  void Register(std::string extension, Format format) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second registration of an extension replaces both functions, so one that passes an empty
    // writer takes the earlier writer away.
    m_formats[std::move(extension)] = std::move(format);
  }
  // Answers a copy, so the caller runs the functions without the lock and a later Register does
  // not disturb them.
  Format Find(const std::string& extension) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_formats.find(extension);
    return found != m_formats.end() ? found->second : Format();
  }
  std::vector<std::string> Extensions(bool reading) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // xml is built in and comes first; a registered xml is skipped below because Read and
    // WriterFor do not look it up. The others follow in the map's sorted order.
    std::vector<std::string> extensions{"xml"};
    for (const auto& [extension, format] : m_formats)
      if (extension != "xml" && (reading ? static_cast<bool>(format.reader) : static_cast<bool>(format.writer)))
        extensions.push_back(extension);
    return extensions;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, Format> m_formats;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The last extension of the file's name, in lower case; empty without one.
std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "out.d/part" gives an empty text, as does
  // "part.", while "a.b.XML" gives "xml".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) return "";
  return Lower(path.substr(dot + 1));
}

// The driver's choice of threads for the reads of this thread, while it lives.
class ThreadChoice {
 public:
  explicit ThreadChoice(int threads) { TORVXMLSAXDriver::SetThreadReadThreads(threads); }
  // Goes back to 0, not to an earlier choice, so two of these must not overlap on one thread.
  ~ThreadChoice() { TORVXMLSAXDriver::SetThreadReadThreads(0); }
  ThreadChoice(const ThreadChoice&) = delete;
  ThreadChoice& operator=(const ThreadChoice&) = delete;
};

// The library initialised while a read or write runs (counted: a front end that
// initialised it already keeps it).
class LibraryInUse {
 public:
  LibraryInUse() { TORVEBOMInitialize(); }
  ~LibraryInUse() { TORVEBOMFinalize(); }
  LibraryInUse(const LibraryInUse&) = delete;
  LibraryInUse& operator=(const LibraryInUse&) = delete;
};

// Replaces the failure's messages with the captured ones, so a failure that already carries its
// own loses them here.
[[noreturn]] void Fail(TORVEBOMRoadFailure failure, TORVEBOMRoadMessageCapture& capture) {
  failure.messages = capture.Take();
  throw TORVEBOMRoadError(std::move(failure));
}

// What a load that gave no usable model was, from how the parse ended and the model.
TORVEBOMRoadFailure LoadFailure(TORVEBOMDocument& document, const std::string& path, long long size,
                                const TORVResult& loaded, const TORVEBOMRoadMessageCapture& capture) {
  TORVEBOMRoadFailure failure;
  failure.path = path;
  const TORVXMLParseEnd end = TORVXMLSAXDriver::GetLastParseEnd();
  const bool stopped = end.kind == TORVXMLParseEnd::Kind::NotWellFormed;
  if (stopped) {
    failure.line = end.line;
    failure.column = end.column;
    failure.reason = end.reason;
  }
  TORVEBOMObject* model = nullptr;
  document.GetEBOMObject(model);
  if (model == nullptr) {
    // Asked first, since an empty file is not well-formed XML either.
    if (size == 0) {
      failure.kind = TORVEBOMRoadFailureKind::Empty;
    } else if (stopped) {
      failure.kind = TORVEBOMRoadFailureKind::NotWellFormed;
    } else {
      // NotEBom stands unless some error message begins otherwise than "XML Parsing of "; one such
      // message makes it NoModel.
      failure.kind = TORVEBOMRoadFailureKind::NotEBom;
      for (const TORVEBOMRoadMessage& message : capture.Messages())
        if (message.kind == TORVMessageKind::Error && message.text.find("XML Parsing of ") != 0)
          failure.kind = TORVEBOMRoadFailureKind::NoModel;
      // A prefixed E-BOM root, as a namespace-aware writer leaves it, is said so.
      if (failure.kind == TORVEBOMRoadFailureKind::NotEBom) failure.reason = TORVEBOMRoadWords::NamespacedRootWords(path);
    }
  } else if (stopped) {
    failure.kind = TORVEBOMRoadFailureKind::Truncated;
  } else {
    failure.kind = loaded.GetCode() == TORV_E_NOTREADY ? TORVEBOMRoadFailureKind::NoRoot
                                                        : TORVEBOMRoadFailureKind::Incomplete;
  }
  return failure;
}

// The E-BOM reading road: a reading document, its option, DoLoadHeader, DoLoad and the
// import plug-in. `keep` may take the document on (for Translate); else it is
// released, with the model, before the road returns.
void ReadEBom(const std::string& path, long long size, const TORVEBOMRoadOptions& options,
              TORVEBOMAssemblyTree& tree, TORVEBOMRoadRead& read, TORVEBOMRoadMessageCapture& capture,
              std::unique_ptr<CountedDocument>* keep) {
  Clock::time_point mark = Clock::now();
  auto document = std::make_unique<CountedDocument>(CountedDocument::Kind::kReading, path);
  if (!*document) {
    TORVEBOMRoadFailure failure;
    failure.kind = TORVEBOMRoadFailureKind::OutOfMemory;
    failure.path = path;
    Fail(std::move(failure), capture);
  }
  ThreadChoice threads(options.readThreads);
  {
    // The pass covers the option, the header and the load, and ends with this block, also when
    // Fail throws; the import below runs outside it. TORVEBOMRefLinkWalk reads the
    // missing-components option from a static member, not from its document, so reads with
    // different choices must not mix.
    torvroad::OptionGate::Pass pass(torvroad::OptionGate::Instance(), options.keepMissing);
    (*document)->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(options.keepMissing));
    if (pass.MustApply()) (*document)->ProcessUserOptions();
    pass.Applied();
    if ((*document)->DoLoadHeader().IsFailure()) {
      TORVEBOMRoadFailure failure;
      failure.kind = TORVEBOMRoadFailureKind::Format;
      failure.path = path;
      failure.words = "cannot read " + path + ": an E-BOM file's name ends in .xml";
      Fail(std::move(failure), capture);
    }
    const Clock::time_point header = Clock::now();
    read.headerSeconds = Seconds(mark, header);
    TORVDocumentInformation* record = nullptr;
    read.hasHeader = (*document)->GetFileHeader(record).IsSuccess() && record != nullptr;
    capture.BeginLoad();
    TORVResult loaded;
    {
      // The watch lives just for DoLoad. With progressFrom at 1000, a size of 999 gets no callback
      // and a size of 1000 gets the one in the options.
      torvroad::ProgressWatch watch(path, size, size >= options.progressFrom ? options.progress : nullptr);
      loaded = (*document)->DoLoad();
    }
    mark = Clock::now();
    read.loadSeconds = Seconds(header, mark);
    if (loaded.IsFailure()) Fail(LoadFailure(document->Get(), path, size, loaded, capture), capture);
  }
  try {
    const torvroad::ImportCounts counts = torvroad::ImportTree(document->Get(), path, tree);
    read.instances = counts.instances;
    read.dropped = counts.dropped;
  } catch (const TORVEBOMRoadError& error) {
    TORVEBOMRoadFailure failure = error.Failure();
    failure.loaded = true;
    Fail(std::move(failure), capture);
  }
  Clock::time_point imported = Clock::now();
  read.importSeconds = Seconds(mark, imported);
  if (keep != nullptr) {
    *keep = std::move(document);
  } else {
    document.reset();
    read.releaseSeconds = Seconds(imported, Clock::now());
  }
}

TORVEBOMRoadRead Read(const std::string& path, const TORVEBOMRoadOptions& options, TORVEBOMAssemblyTree& tree,
                      std::unique_ptr<CountedDocument>* keep) {
  LibraryInUse library;
  TORVEBOMRoadRead read;
  // If Check throws, the caller's tree still has its old content; past the next line that is lost,
  // whatever the read comes to.
  read.size = TORVEBOMRoadInputFile::Check(path);
  tree = TORVEBOMAssemblyTree();
  TORVEBOMRoadMessageCapture capture(options.mostMessagesKept);
  const std::string extension = ExtensionOf(path);
  const Format format = extension == "xml" ? Format() : Formats::Instance().Find(extension);
  try {
    // An unknown extension, or one registered with a writer alone, goes to ReadEBom. A registered
    // reader leaves `keep` empty, and hasHeader, instances and dropped at their defaults.
    if (format.reader) {
      const Clock::time_point start = Clock::now();
      format.reader(path, options, tree);
      read.loadSeconds = Seconds(start, Clock::now());
    } else {
      ReadEBom(path, read.size, options, tree, read, capture, keep);
    }
  } catch (const std::bad_alloc&) {
    TORVEBOMRoadFailure failure;
    failure.kind = TORVEBOMRoadFailureKind::OutOfMemory;
    failure.path = path;
    Fail(std::move(failure), capture);
  } catch (const TORVEBOMRoadError& error) {
    // A failure sent through Fail in ReadEBom has its messages already, and a second Fail would
    // replace them with whatever the capture holds by now. It goes on as it is, as does a failure
    // with nothing captured.
    if (!error.Failure().messages.empty() || capture.Messages().empty()) throw;
    Fail(error.Failure(), capture);  // a plug-in's failure, with the messages of its read
  }
  // Taken before the change of unit, so it names the unit that the reader left in the tree, not
  // the one asked for in the options.
  read.fileUnit = tree.GetUnit();
  if (options.unit != TORV_UNIT_NONE) TORVEBOMRoadUnits::Change(tree, options.unit);
  read.messages = capture.Take();
  return read;
}

// A writing document with its export representations.
class WritingDocument {
 public:
  WritingDocument(const std::string& file, const std::string& output)
      : m_output(output), m_document(CountedDocument::Kind::kWriting, file) {
    if (!m_document) throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::OutOfMemory, output,
                                             "cannot write " + output + ": out of memory");
  }
  std::unique_ptr<TORVExportRepresentation> Representation(const char16_t* type) {
    TORVRepType repType{TORVString(type)};
    TORVExportRepresentation* made = nullptr;
    TORVResult result = m_document->GetKestrelExportRep(repType, made);
    // Owned before the result is tested, so a representation handed out by a failing call is
    // released too.
    std::unique_ptr<TORVExportRepresentation> rep(made);
    if (result.IsFailure() || rep == nullptr)
      throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::PlugIn, m_output,
                              "cannot write " + m_output + ": the export plug-in for \"" + TORVString(type).toUTF8() +
                                  "\" is not available");
    return rep;
  }
  TORVEBOMDocument* operator->() const { return m_document.operator->(); }

 private:
  std::string m_output;
  CountedDocument m_document;
};

// Thrown without messages; the catch in Write puts the captured ones in.
[[noreturn]] void WriteFailure(const std::string& output, const std::string& words) {
  throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, output, words);
}

// The E-BOM writing road into `file` (the temporary file of `output`): a writing
// document, the "Header" export of the input's header record when there is one, the
// "Assembly" export and DoSave.
void WriteEBom(const TORVEBOMAssemblyTree& tree, const std::string& file, const std::string& output,
               bool keepMissing, TORVEBOMDocument* input) {
  WritingDocument writing(file, output);
  // Held to the end of the function, so the exports and DoSave run under the option this document
  // was given.
  torvroad::OptionGate::Pass pass(torvroad::OptionGate::Instance(), keepMissing);
  writing->SetUserOption(TORVString(u"EnableMissingComponentsData"), TORVValue(keepMissing));
  if (pass.MustApply()) writing->ProcessUserOptions();
  pass.Applied();
  // Null from WriteFile, and from Translate when a registered reader took the input: the file then
  // gets no "Header" export.
  if (input != nullptr) {
    writing->SetInputDocumentOptions(input);  // as the framework pairs the two documents
    TORVDocumentInformation* header = nullptr;
    if (input->GetFileHeader(header).IsSuccess() && header != nullptr) {
      if (writing.Representation(u"Header")->Export(header).IsFailure())
        WriteFailure(output, "cannot write " + output + ": its header record could not be made");
    }
  }
  std::unique_ptr<TORVExportRepresentation> assembly = writing.Representation(u"Assembly");
  // Export takes a pointer to non-const. The tree may be the caller's own, passed through
  // WriteFile uncopied, so an export plug-in must not change it.
  if (assembly->Export(const_cast<TORVEBOMAssemblyTree*>(&tree)).IsFailure())
    WriteFailure(output, "cannot write " + output);
  // Saved last, once the exports have filled the document. Success still leaves the result in
  // `file`; Write commits it.
  if (writing->DoSave().IsFailure()) WriteFailure(output, "cannot write " + output + ": the file is not complete");
}

// What ebom (and the library) reads back: a name whose last extension is .xml.
bool HasXmlName(const std::string& path) {
  return TORVFilePath(TORVString(path.data(), path.size(), "UTF-8"), false)
      .HasLastExtensionIgnoringCase(TORVString(u"xml"));
}

void CheckOutput(const std::string& input, const std::string& output) {
  if (output.empty()) throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, output, "no output file given");
  // Translate asks this before it makes the output file, so a translation onto its own input stops
  // while the input is whole. An empty input name skips the test.
  if (!input.empty() && TORVEBOMRoadInputFile::IsSameFile(input, output)) {
    TORVEBOMRoadFailure failure;
    failure.kind = TORVEBOMRoadFailureKind::SameFile;
    failure.path = output;
    throw TORVEBOMRoadError(std::move(failure));
  }
}

// The writer for `output`: a registered format's, or none for E-BOM. With
// `refuseOtherNames`, a regular file (or a new one) whose name has no known extension
// is refused; a device or a pipe is written as E-BOM as it is.
Format WriterFor(const std::string& output, bool refuseOtherNames) {
  const std::string extension = ExtensionOf(output);
  if (extension != "xml") {
    Format format = Formats::Instance().Find(extension);
    if (format.writer) return format;
  }
  if (!refuseOtherNames) return Format();
  struct stat info;
  // stat follows links, so a link to a device counts as a device. A new "out.txt" is refused,
  // while an existing "/dev/null" is not a regular file and is written as E-BOM.
  const bool exists = ::stat(output.c_str(), &info) == 0;
  if ((!exists || S_ISREG(info.st_mode)) && !HasXmlName(output))
    throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Format, output,
                            "refusing to write " + output +
                                ": an E-BOM file's name ends in .xml, and ebom reads no other; give OUT a .xml name");
  return Format();
}

std::vector<TORVEBOMRoadMessage> Write(const TORVEBOMAssemblyTree& tree, const std::string& output,
                                       const TORVEBOMRoadOptions& options, const Format& format,
                                       TORVEBOMRoadOutputFile& written, TORVEBOMDocument* input) {
  LibraryInUse library;
  TORVEBOMRoadMessageCapture capture(options.mostMessagesKept);
  try {
    if (format.writer)
      format.writer(tree, written.Path(), options);
    else
      WriteEBom(tree, written.Path(), output, options.keepMissing, input);
    // Reached only when the writer returned without throwing, so a failed write is not committed.
    // It stands inside the try so that a failure of its own gets the captured messages too.
    written.Commit();
  } catch (const TORVEBOMRoadError& error) {
    TORVEBOMRoadFailure failure = error.Failure();
    failure.loaded = true;  // the write's messages are ordinary ones
    Fail(std::move(failure), capture);
  } catch (const std::bad_alloc&) {
    TORVEBOMRoadFailure failure;
    failure.kind = TORVEBOMRoadFailureKind::OutOfMemory;
    failure.path = output;
    failure.words = "cannot write " + output + ": out of memory";
    failure.loaded = true;
    Fail(std::move(failure), capture);
  }
  return capture.Take();
}
}  // namespace

std::string TORVEBOMRoadRead::DroppedText() const {
  // Empty when nothing was dropped, so a caller can test the text. With 3 of 10 dropped it begins
  // "3 of 10 instances dropped".
  if (dropped == 0) return std::string();
  return std::to_string(dropped) + " of " + std::to_string(instances) +
         " instances dropped: their documents are missing or their files were not found; without --drop-missing "
         "they are kept and marked";
}

void TORVEBOMRoad::RegisterFormat(const std::string& extension, Reader reader, Writer writer) {
  std::string name = Lower(extension);
  // ".CSV" and "csv" register the same name, as one leading dot is taken off. A name with a dot
  // inside, such as "tar.gz", would never be found, because ExtensionOf answers what follows the
  // last dot.
  if (!name.empty() && name[0] == '.') name.erase(0, 1);
  Formats::Instance().Register(name, Format{std::move(reader), std::move(writer)});
}

std::vector<std::string> TORVEBOMRoad::ReadExtensions() { return Formats::Instance().Extensions(true); }

std::vector<std::string> TORVEBOMRoad::WriteExtensions() { return Formats::Instance().Extensions(false); }

TORVEBOMRoadRead TORVEBOMRoad::ReadFile(const std::string& path, const TORVEBOMRoadOptions& options,
                                        TORVEBOMAssemblyTree& tree) {
  return Read(path, options, tree, nullptr);
}

std::vector<TORVEBOMRoadMessage> TORVEBOMRoad::WriteFile(const TORVEBOMAssemblyTree& tree, const std::string& path,
                                                         const TORVEBOMRoadOptions& options) {
  const Format format = WriterFor(path, false);
  if (tree.GetRoot() == TORVEBOMAssemblyTree::kNone)
    throw TORVEBOMRoadError(TORVEBOMRoadFailureKind::Write, path,
                            "cannot write " + path + ": the assembly has no root node");
  // Made after the root check, so a tree that cannot be written does not get as far as the output
  // file.
  TORVEBOMRoadOutputFile written(path, TORVEBOMRoadOutputFile::Special::kRefuse);
  if (options.unit == TORV_UNIT_NONE || options.unit == tree.GetUnit())
    return Write(tree, path, options, format, written, nullptr);
  // The caller's tree is const, so the unit is changed in a copy, which holds a second tree in
  // memory during the write.
  TORVEBOMAssemblyTree changed = tree;
  TORVEBOMRoadUnits::Change(changed, options.unit);
  return Write(changed, path, options, format, written, nullptr);
}

std::vector<TORVEBOMRoadMessage> TORVEBOMRoad::Translate(const std::string& input, const std::string& output,
                                                         const TORVEBOMRoadOptions& options,
                                                         const AfterRead& afterRead) {
  // Read checks the input again; this early call reports a bad input before the output is touched.
  TORVEBOMRoadInputFile::Check(input);
  CheckOutput(input, output);
  const Format format = WriterFor(output, true);
  TORVEBOMRoadOutputFile written(output);  // the output's folder is tried before a big file is read
  TORVEBOMAssemblyTree tree;
  std::unique_ptr<CountedDocument> reading;
  const TORVEBOMRoadRead read = Read(input, options, tree, &reading);
  // Sees the tree with its unit already changed. If it throws, Write is not reached and nothing is
  // committed.
  if (afterRead) afterRead(tree, read);
  // No change of unit here, unlike in WriteFile, because Read has made it already.
  return Write(tree, output, options, format, written, reading != nullptr ? &reading->Get() : nullptr);
}
