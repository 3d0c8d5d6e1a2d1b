#pragma once
#include <condition_variable>
#include <mutex>

namespace torvroad {

// The library keeps "EnableMissingComponentsData" in a process-wide static that the
// link pass and the writer read while they run. Loads and saves that want the same
// value run side by side; one that wants the other value waits until they are done.
// Only the first one in (the static may change then) applies the option.
class OptionGate {
 public:
  class Pass {
   public:
    Pass(OptionGate& gate, bool keepMissing);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // True for the pass that must set the option (no other pass is in).
    bool MustApply() const noexcept { return m_mustApply; }
    // Ends the first pass's exclusive time once it has set the option.
    void Applied();

   private:
    OptionGate& m_gate;
    bool m_mustApply = false;
  };

  static OptionGate& Instance();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_inside = 0;
  bool m_value = false;
  bool m_applying = false;
};

}  // namespace torvroad
