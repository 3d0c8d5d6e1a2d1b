#pragma once
#include <string>
#include <string_view>

// Text helpers shared by the benchmark sinks, so that every sink writes the same
// values: attribute escaping as the writer does it, and the file name and extension
// of a path as the base library's path type gives them.

// True when the value holds a character that the writer replaces.
bool BenchNeedsEscape(std::string_view value);
// Appends the value with & < > ' " tab, line feed and carriage return as references
// and every other control character (the zero byte included) as "_".
void BenchAppendEscaped(std::string_view value, std::string& out);
// The last component of a path ("/" and "\" separate components).
std::string_view BenchFileName(std::string_view path);
// The text after the last point of the file name, empty when it has none.
std::string_view BenchFileType(std::string_view path);
