#pragma once
#include <cstdint>
#include <string>

#include "plugins/step/internal/TORVEBOMStepModel.h"

namespace stepmodel {

struct ParseFailure {
  std::uint64_t line = 0;
  std::string message;
};

// Reads an ISO 10303-21 file in blocks into `model`: the header is checked and
// skipped, the entities of the DATA sections that the product structure needs are
// parsed, all others are kept as their number and line. False with `failure` set for a
// file that is not STEP, ends early (a missing ENDSEC; or END-ISO-10303-21;), defines
// an entity twice, numbers one beyond 2^63 - 1 or refers, in an entity that is kept,
// to one it does not define. Nothing recurses; memory is the kept entities.
bool Parse(const std::string& path, Model& model, ParseFailure& failure);
// The same on bytes in memory (the fuzz target).
bool ParseBytes(const char* data, std::size_t size, Model& model, ParseFailure& failure);

}  // namespace stepmodel
