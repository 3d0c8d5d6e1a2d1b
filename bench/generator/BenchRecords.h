#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Plain data handed from the benchmark structure to a sink, one record per written
// element group. Text is raw (not escaped); views point into the structure's pools and
// stay valid for the structure's life, strings are rebuilt for every record.

struct BenchParam {
  std::string_view name;
  std::string_view value;  // already in written form ("YES"/"NO" for value type 4)
  int valueType = 1;
};

struct BenchPropertySet {
  std::string_view name;
  std::vector<BenchParam> params;
};

struct BenchAssembly {
  std::string_view name;
  std::string_view path;
  std::string_view identifier;
  std::string_view unit;
};

// One Child with its display attributes, position, RefLink and optional property set.
struct BenchChild {
  std::string name;
  std::string identifier;
  std::string pid;
  bool visible = true;
  bool suppressed = false;
  bool hasColor = false;
  std::uint32_t argb = 0;
  bool hasTransparency = false;
  bool hasConfiguration = false;
  std::string_view configurationName;
  int layer = -1;
  std::string_view pname;
  std::string guid;
  double transform[12] = {};
  std::string_view refLink;
  const BenchPropertySet* properties = nullptr;  // null when the child carries none
};

// A definition document as written without content: DocumentType "Assembly" for 0,
// "Part" for any other value.
struct BenchDefinition {
  std::string_view name;
  std::string_view identifier;
  std::string_view path;
  int documentType = 1;
};

// A reference; without a representation name it is written as a sub-assembly
// reference (no Rep, no Shape).
struct BenchReference {
  std::string_view name;
  std::string_view identifier;
  std::string_view pid;
  std::string_view repName;
  std::string_view repIdentifier;
  std::string_view shapeId;
};
