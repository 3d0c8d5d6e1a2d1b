#pragma once
#include <ostream>

namespace ebomhost {

// The table of finding codes as `ebom check --list-codes` prints it (and the man page
// carries it): one line per code, its severity, what it means and what to do.
class CodeTable {
 public:
  static void Print(std::ostream& out);
};

}  // namespace ebomhost
