#pragma once

namespace torvtest {

// Puts the process-wide option statics of TORVEBOMOptionDoc back as they were when it
// was made; made with a value, it sets the missing-components option to it meanwhile.
class MissingComponentsOption {
 public:
  MissingComponentsOption();
  explicit MissingComponentsOption(bool keepMissing);
  ~MissingComponentsOption();
  MissingComponentsOption(const MissingComponentsOption&) = delete;
  MissingComponentsOption& operator=(const MissingComponentsOption&) = delete;

 private:
  bool m_missing;
  bool m_suppressed;
  bool m_multiProcess;
};

}  // namespace torvtest
