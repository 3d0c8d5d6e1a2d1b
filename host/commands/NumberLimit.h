#pragma once
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

namespace ebomhost {

// Bounds of a number option, said as a person would: "--jobs must be at least 1". The
// validator's text begins with "must be"; the command line joins it to the option's
// name without CLI11's colon.
inline CLI::Validator NumberLimit(double least, bool orEqual, const std::string& shown) {
  const std::string rule = (orEqual ? "must be at least " : "must be more than ") + shown;
  return CLI::Validator(
      [least, orEqual, rule](std::string& input) -> std::string {
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(input.c_str(), &end);
        if (input.empty() || end == nullptr || *end != '\0' || errno == ERANGE || std::isnan(value))
          return "must be a number";
        if (orEqual ? value < least : value <= least) return rule;
        return std::string();
      },
      "");
}

inline CLI::Validator AtLeast(long long least) { return NumberLimit(static_cast<double>(least), true, std::to_string(least)); }
inline CLI::Validator MoreThanZero() { return NumberLimit(0.0, false, "0"); }

}  // namespace ebomhost
