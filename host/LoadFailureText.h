#pragma once
#include <string>
#include <vector>

#include "host/HeldMessages.h"
#include "platform/base/TORVResult.h"

namespace ebomhost {

// What the reading of one file left when it gave no usable model.
struct LoadFailure {
  std::string path;
  long long size = 0;
  bool hasModel = false;  // the file had an E-BOM element
  TORVResult result;      // of DoLoad
  std::vector<HeldMessages::Message> messages;  // the library's, held while it read
};

// The one sentence that says so: what the file is not and where parsing stopped
// ("FILE: not an E-BOM file: not well-formed at line 1, column 1 (invalid token)"),
// with a hint where one helps.
std::string LoadFailureText(const LoadFailure& failure);

}  // namespace ebomhost
