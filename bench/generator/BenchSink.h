#pragma once
#include "BenchRecords.h"

// Receives one benchmark file element group by element group, in file order, and turns
// it into output. Each implementation writes the same structure its own way (our text
// form fast, plain fprintf, a third-party XML writer); the sink owns its output.
class BenchSink {
 public:
  virtual ~BenchSink() = default;

  virtual void Header() = 0;
  // Root Document, Exposition, Structure and the Root start tag.
  virtual void OpenAssembly(const BenchAssembly& assembly) = 0;
  // The Child start tag, its Position, RefLink and property set; the element stays open.
  virtual void OpenChild(const BenchChild& child) = 0;
  virtual void CloseChild() = 0;
  // Ends Root, Structure, Exposition and the root Document.
  virtual void CloseAssembly() = 0;
  virtual void Definition(const BenchDefinition& definition) = 0;
  virtual void Reference(const BenchReference& reference) = 0;
  virtual void End() = 0;
  // False once any write failed; the text written so far is then incomplete.
  virtual bool Finish() = 0;
};
