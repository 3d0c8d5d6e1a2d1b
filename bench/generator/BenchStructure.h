#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "BenchRandom.h"
#include "BenchRecords.h"

class BenchSink;

struct BenchOptions {
  std::uint64_t children = 1000;  // Child elements in the file, all levels counted
  std::uint64_t seed = 1;
  bool deep = false;              // one chain, each Child holding the next
};

// The product structure of one benchmark file, produced on the fly from the options:
// sub-assemblies of 2 to 20 children nested up to 8 levels (or one deep chain), a pool
// of part and assembly definitions with their references, positions, colours, layers
// and property sets. Walks without recursion; the same options give the same records.
class BenchStructure {
 public:
  explicit BenchStructure(const BenchOptions& options);

  // Drives the sink through the whole file; returns the sink's Finish().
  bool Write(BenchSink& sink);
  // Files the part definitions name, relative to the folder of the written file; a
  // reader that tests whether part files exist finds them when these are created.
  std::vector<std::string> PartFilePaths() const;

  static constexpr int kMaxDepth = 8;

 private:
  struct Entry {
    std::string name;
    std::string identifier;
    std::string path;
    std::string pid;
    std::string shapeId;
    std::uint32_t instances = 0;
  };
  struct Frame {
    std::uint32_t remaining;
    std::uint32_t depth;
  };

  void BuildPools();
  void BuildPropertySets();
  void WriteTree(BenchSink& sink);
  void WriteChain(BenchSink& sink);
  void FillChild(bool assembly, bool configurable);
  void FillDisplay(bool configurable);
  void FillTransform();
  void FillRotation(double* m);
  void FillTranslation(double* t);
  void FillGuid();

  BenchOptions m_options;
  BenchRandom m_random;
  std::vector<Entry> m_parts;
  std::vector<Entry> m_assemblies;
  std::vector<BenchPropertySet> m_propertySets;
  std::uint64_t m_nextPid = 2;
  BenchChild m_child;
};
