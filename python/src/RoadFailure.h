#pragma once
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/HostFailure.h"

namespace torvebompy {

// A failure of the reading or writing road, thrown without the interpreter lock held
// and turned into a Python exception once it is taken again.
class RoadFailure : public std::runtime_error {
 public:
  enum class Kind { System, Parse, Other };

  // System: `error` is the errno of the failed call on `file`.
  static RoadFailure System(int error, const std::string& file, const std::string& message) {
    return RoadFailure(Kind::System, message, file, error, 0, 0);
  }
  static RoadFailure Parse(const std::string& message, const std::string& file, int line, int column) {
    return RoadFailure(Kind::Parse, message, file, 0, line, column);
  }
  static RoadFailure Other(const std::string& message) { return RoadFailure(Kind::Other, message, "", 0, 0, 0); }
  // The host's failure on `file`: System with its errno, else Other with its sentence.
  static RoadFailure From(const ebomhost::FileFailure& failure, const std::string& file) {
    if (failure.Error() == 0) return Other(failure.what());
    return System(failure.Error(), file, std::strerror(failure.Error()));
  }

  Kind GetKind() const noexcept { return m_kind; }
  const std::string& File() const noexcept { return m_file; }
  int Errno() const noexcept { return m_errno; }
  int Line() const noexcept { return m_line; }
  int Column() const noexcept { return m_column; }

 private:
  RoadFailure(Kind kind, const std::string& message, const std::string& file, int error, int line, int column)
      : std::runtime_error(message), m_kind(kind), m_file(file), m_errno(error), m_line(line), m_column(column) {}

  Kind m_kind;
  std::string m_file;
  int m_errno;
  int m_line;
  int m_column;
};

}  // namespace torvebompy
