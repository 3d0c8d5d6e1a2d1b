#pragma once
#include <stdexcept>
#include <string>

namespace ebomhost {

// The host's exit codes.
enum class ExitCode : int { kOk = 0, kProblemFound = 1, kUsageOrInput = 2 };

// A command that cannot go on: one sentence for stderr and the exit code to end with.
class HostFailure : public std::runtime_error {
 public:
  explicit HostFailure(const std::string& message, ExitCode code = ExitCode::kUsageOrInput)
      : std::runtime_error(message), m_code(code) {}
  ExitCode Code() const noexcept { return m_code; }

 private:
  ExitCode m_code;
};

// A HostFailure about a file, with the errno of the call that failed (0 when none did),
// for callers that answer by errno (the Python module's OSError subclasses).
class FileFailure : public HostFailure {
 public:
  FileFailure(const std::string& message, int error) : HostFailure(message), m_error(error) {}
  int Error() const noexcept { return m_error; }

 private:
  int m_error;
};

}  // namespace ebomhost
