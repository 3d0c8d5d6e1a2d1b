#pragma once
#include <pybind11/pybind11.h>

#include <memory>

#include "AssemblyData.h"

namespace torvebompy {

// Raises RuntimeError while the assembly is being written or checked on another thread.
void CheckEditable(const AssemblyData& data);

// Light views into one assembly's tree: an index and a share of the data. Python
// objects for them are made only when a script asks for one. A Node is a C-API type of
// its own (NodeType.cpp); Documents and References are pybind11 classes.
struct NodeObject {
  PyObject_HEAD
  AssemblyRef data;
  int index;
  const TORVEBOMAssemblyNode& Values() const { return *data->tree.GetNode(index); }
  TORVEBOMAssemblyNode& EditValues() const {
    CheckEditable(*data);
    return *data->tree.GetNode(index);
  }
};

// A new Node view (the index must be a node of the tree).
pybind11::object MakeNode(const AssemblyRef& data, int index);
// The Node behind a Python object; null when it is no Node.
const NodeObject* AsNode(pybind11::handle object);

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

// A depth-first walk in pre-order over the subtree under `start` (-1: the whole tree),
// as a Python iterator of Nodes.
pybind11::object MakeWalk(const AssemblyRef& data, int start);

// Python's index rules (a negative index counts from the end); raises IndexError.
int CheckedIndex(long long index, int count);

// None for -1, else the view.
pybind11::object NodeOrNone(const AssemblyRef& data, int index);
pybind11::object DocumentOrNone(const AssemblyRef& data, int index);
pybind11::object ReferenceOrNone(const AssemblyRef& data, int index);

void BindTransform(pybind11::module_& module);
void BindNode(pybind11::module_& module);
void BindCatalog(pybind11::module_& module);
// The Assembly class, which BindBom extends with the quantity engine's views.
pybind11::class_<AssemblyData, AssemblyRef> BindAssembly(pybind11::module_& module);
void BindBom(pybind11::module_& module, pybind11::class_<AssemblyData, AssemblyRef>& assembly);
void BindCheck(pybind11::module_& module, pybind11::class_<AssemblyData, AssemblyRef>& assembly);
void BindErrors(pybind11::module_& module);

}  // namespace torvebompy
