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

}  // namespace ebomhost
