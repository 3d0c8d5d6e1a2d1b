#pragma once
#include <algorithm>
#include <cctype>
#include <string>

// The text with ASCII letters in lower case: column keys and parameter names are
// compared so, letter case ignored.
inline std::string TORVEBOMBomLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
