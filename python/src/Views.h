#pragma once
#include <pybind11/pybind11.h>

#include <memory>

#include "AssemblyData.h"
#include "plugins/assembly/TORVEBOMAssemblyWalker.h"

namespace torvebompy {

// Raises RuntimeError while the assembly is being written on another thread.
void CheckEditable(const AssemblyData& data);

// Light views into one assembly's tree: an index and a share of the data. Python
// objects for them are made only when a script asks for one.
struct NodeView {
  AssemblyRef data;
  int index;
  const TORVEBOMAssemblyNode& Values() const { return *data->tree.GetNode(index); }
  TORVEBOMAssemblyNode& EditValues() const {
    CheckEditable(*data);
    return *data->tree.GetNode(index);
  }
};

struct DocumentView {
  AssemblyRef data;
  int index;
  const TORVEBOMAssemblyDocument& Values() const { return *data->tree.GetDocument(index); }
};

struct ReferenceView {
  AssemblyRef data;
  int index;
  const TORVEBOMAssemblyReference& Values() const { return *data->tree.GetReference(index); }
};

// The three lists of an assembly as sequences of views.
struct NodeSequence {
  AssemblyRef data;
};
struct DocumentSequence {
  AssemblyRef data;
};
struct ReferenceSequence {
  AssemblyRef data;
};

// A depth-first walk in pre-order, one Node per step.
class NodeWalk {
 public:
  NodeWalk(AssemblyRef data, int start) : m_data(std::move(data)), m_walker(m_data->tree, start) {}
  // False once the walk is over.
  bool Next(int& node);
  const AssemblyRef& Data() const noexcept { return m_data; }

 private:
  AssemblyRef m_data;
  TORVEBOMAssemblyWalker m_walker;
};

// Python's index rules (a negative index counts from the end); raises IndexError.
int CheckedIndex(long long index, int count);

// None for -1, else the view.
pybind11::object NodeOrNone(const AssemblyRef& data, int index);
pybind11::object DocumentOrNone(const AssemblyRef& data, int index);
pybind11::object ReferenceOrNone(const AssemblyRef& data, int index);

void BindTransform(pybind11::module_& module);
void BindNode(pybind11::module_& module);
void BindCatalog(pybind11::module_& module);
void BindAssembly(pybind11::module_& module);
void BindErrors(pybind11::module_& module);

}  // namespace torvebompy
