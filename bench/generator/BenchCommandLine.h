#pragma once
#include <cstdint>
#include <string>

#include "BenchStructure.h"

// The command line shared by the generator and the writing anchors:
// --children N, --seed S, --deep, --out FILE, and --part-files where allowed.
struct BenchCommandLine {
  BenchOptions options;
  std::string out;        // "-" or empty: standard output
  bool partFiles = false;
  std::string error;      // set when the line cannot be used

  // Fills the fields from argv; false (with error set) on an unknown option, a
  // missing or malformed value, or --part-files without allowPartFiles.
  bool Parse(int argc, char** argv, bool allowPartFiles);
};

// Opens the output named on the command line for writing ("-" and empty: standard
// output); null with a message on stderr when it cannot be opened.
std::FILE* BenchOpenOutput(const std::string& path, const char* program);
// Closes what BenchOpenOutput gave; false with a message when the close failed.
bool BenchCloseOutput(std::FILE* out, const std::string& path, const char* program);
