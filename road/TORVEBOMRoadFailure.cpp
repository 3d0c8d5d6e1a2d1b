/*
 * Turns a failure record into a sentence and into the exception that carries both. One constructor
 * has the record build its sentence from kind, path, position and reason; the other takes a
 * finished sentence and stores it in the record. Sentence returns such stored words before it
 * looks at the kind, so what() and the record tell the same story to whoever catches the
 * exception.
 */
#include "road/TORVEBOMRoadFailure.h"

#include <cstring>
#include <utility>

#include "road/TORVEBOMRoadWords.h"

namespace {

// "not well-formed at line 1, column 1 (invalid token)", with a hint for an encoding
// the parser does not know.
std::string Describe(const TORVEBOMRoadFailure& failure, const char* what) {
  std::string reason = failure.reason;
  static const std::string kPrefix = "not well-formed (";
  // The result adds its own parentheses and the caller's words already name the problem, so only
  // the inner part is kept. "not well-formed (invalid token)" has 31 characters and the prefix 17,
  // so substr(17, 13) leaves "invalid token". A reason of another form stays whole.
  if (reason.compare(0, kPrefix.size(), kPrefix) == 0 && !reason.empty() && reason.back() == ')')
    reason = reason.substr(kPrefix.size(), reason.size() - kPrefix.size() - 1);
  std::string text = std::string(what) + " at line " + std::to_string(failure.line) + ", column " +
                     std::to_string(failure.column) + " (" + reason + ")";
  if (failure.reason.find("encoding") != std::string::npos) text += "; save the file as UTF-8 or UTF-16";
  return text;
}
}  // namespace

const char* TORVEBOMRoadFailureKindName(TORVEBOMRoadFailureKind kind) noexcept {
  // Without a default case, a compiler that checks enum switches can report a kind added without a
  // name; a value outside the enum ends at "unknown".
  switch (kind) {
    case TORVEBOMRoadFailureKind::NoPath: return "no-path";
    case TORVEBOMRoadFailureKind::System: return "system";
    case TORVEBOMRoadFailureKind::Folder: return "folder";
    case TORVEBOMRoadFailureKind::NotRegular: return "not-regular";
    case TORVEBOMRoadFailureKind::Empty: return "empty";
    case TORVEBOMRoadFailureKind::NotWellFormed: return "not-well-formed";
    case TORVEBOMRoadFailureKind::NotEBom: return "not-ebom";
    case TORVEBOMRoadFailureKind::NoModel: return "no-model";
    case TORVEBOMRoadFailureKind::Truncated: return "truncated";
    case TORVEBOMRoadFailureKind::NoRoot: return "no-root";
    case TORVEBOMRoadFailureKind::Incomplete: return "incomplete";
    case TORVEBOMRoadFailureKind::Format: return "format";
    case TORVEBOMRoadFailureKind::PlugIn: return "plug-in";
    case TORVEBOMRoadFailureKind::Write: return "write";
    case TORVEBOMRoadFailureKind::SameFile: return "same-file";
    case TORVEBOMRoadFailureKind::OutOfMemory: return "out-of-memory";
  }
  return "unknown";
}

std::string TORVEBOMRoadFailure::Sentence() const {
  if (!words.empty()) return words;
  const std::string notEBom = path + ": not an E-BOM file: ";
  switch (kind) {
    case TORVEBOMRoadFailureKind::NoPath: return "no input file given";
    case TORVEBOMRoadFailureKind::System:
      // strerror(0) would describe a success, so a failure without an errno is worded as EIO.
      return "cannot read " + path + ": " + std::strerror(error != 0 ? error : EIO);
    case TORVEBOMRoadFailureKind::Folder: return "cannot read " + path + ": it is a folder, not an E-BOM file";
    case TORVEBOMRoadFailureKind::NotRegular: return "cannot read " + path + ": it is not a regular file";
    case TORVEBOMRoadFailureKind::Empty: return notEBom + "it is empty";
    case TORVEBOMRoadFailureKind::NotWellFormed:
      // Asked before the general wording, so that a file stopped by the entity expansion limit is
      // reported as one that cannot be read, not as one that is no E-BOM file. Truncated makes the
      // same check.
      if (TORVEBOMRoadWords::IsEntityExpansionLimit(reason))
        return "cannot read " + path + ": " + TORVEBOMRoadWords::EntityExpansionRefused(line, column);
      return notEBom + Describe(*this, "not well-formed");
    case TORVEBOMRoadFailureKind::NotEBom:
      return notEBom + (reason.empty() ? std::string("well-formed XML without an E-BOM element") : reason);
    case TORVEBOMRoadFailureKind::NoModel: return "cannot read " + path + ": it holds no E-BOM model";
    case TORVEBOMRoadFailureKind::Truncated:
      if (TORVEBOMRoadWords::IsEntityExpansionLimit(reason))
        return "cannot read " + path + ": " + TORVEBOMRoadWords::EntityExpansionRefused(line, column);
      return "cannot read " + path + ": it is not a well-formed E-BOM file: " + Describe(*this, "parsing stopped");
    case TORVEBOMRoadFailureKind::NoRoot: return "cannot read " + path + ": it has no root assembly";
    case TORVEBOMRoadFailureKind::Incomplete: return "cannot read " + path + ": it is not a well-formed E-BOM file";
    case TORVEBOMRoadFailureKind::Format: return "cannot read " + path + ": " + reason;
    case TORVEBOMRoadFailureKind::PlugIn: return "cannot read " + path + ": " + reason;
    case TORVEBOMRoadFailureKind::Write:
      // A reason in words wins over the errno text, which is used only when the reason is empty.
      return "cannot write " + path + ": " + (reason.empty() ? std::strerror(error != 0 ? error : EIO) : reason);
    case TORVEBOMRoadFailureKind::SameFile:
      return "refusing to write " + path + ": it is the input file; give another output file";
    case TORVEBOMRoadFailureKind::OutOfMemory: return "cannot read " + path + ": out of memory";
  }
  return "cannot read " + path;
}

// The base class is initialised before m_failure, so Sentence reads the record while it is still
// whole; only then is it moved.
TORVEBOMRoadError::TORVEBOMRoadError(TORVEBOMRoadFailure failure)
    : std::runtime_error(failure.Sentence()), m_failure(std::move(failure)) {}

TORVEBOMRoadError::TORVEBOMRoadError(TORVEBOMRoadFailureKind kind, const std::string& path,
                                     const std::string& sentence, int error)
    : std::runtime_error(sentence) {
  m_failure.kind = kind;
  m_failure.path = path;
  m_failure.error = error;
  // Makes Failure().Sentence() repeat what(). An empty sentence would not be kept this way:
  // Sentence would then build one from the kind.
  m_failure.words = sentence;
}

// Defined out of line, so that the class's vtable and type information have one home in this
// library.
TORVEBOMRoadError::~TORVEBOMRoadError() = default;
