/*
 * Gives Python the Assembly class and the module's open function. Open, New and SetState each end
 * in a shared AssemblyData, and the properties, Find and Walk pass that same reference on to the
 * views, so a view keeps the tree alive. An empty path or absolutePath marks a structure built in
 * Python; Write, GetState, the path property and the repr branch on it. Reading and writing run
 * with the interpreter lock released, so work that needs Python (path conversion, sys.stderr,
 * warnings) is done before or after that stretch.
 */
#include <pybind11/stl.h>

#include <filesystem>

#include "PyText.h"
#include "ReadingRoad.h"
#include "Units.h"
#include "Views.h"
#include "WritingRoad.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

// os.fspath raises TypeError itself for what is neither text, bytes nor an os.PathLike. It may
// still return bytes, which the check below refuses, so callers get text only. A relative path
// stays relative.
std::string PathText(const py::object& path) {
  py::object text = py::module_::import("os").attr("fspath")(path);
  if (!py::isinstance<py::str>(text)) throw py::type_error("a path is a str or an os.PathLike giving a str");
  return py::cast<std::string>(text);
}

// The unit is parsed before the file is touched, so a misspelt one raises ValueError without the
// cost of a read. None and an empty text both leave parsed at TORV_UNIT_NONE, which stands for the
// file's own unit.
AssemblyRef Open(const py::object& path, bool keepMissing, const py::object& unit) {
  const std::string file = PathText(path);
  const std::string unitText = unit.is_none() ? std::string() : py::cast<std::string>(unit);
  TORVUnit parsed = TORV_UNIT_NONE;
  if (!unitText.empty() && !ParseUnit(unitText, parsed)) throw py::value_error("unknown unit \"" + unitText + "\"");
  // Resolved against the working directory of this call, and before the block below because it
  // needs the lock. Pickling relies on it: "bom/pump.xml" opened from /work is kept as
  // "/work/bom/pump.xml".
  const std::string absolute = py::cast<std::string>(py::module_::import("os").attr("path").attr("abspath")(file));
  AssemblyRef data;
  {
    // No Python object may be touched in this block; file, keepMissing and parsed are plain C++
    // values made beforehand. The lock is taken again at the closing brace, also when ReadAssembly
    // throws, so the exception can be turned into a Python one.
    py::gil_scoped_release released;
    data = ReadAssembly(file, keepMissing, parsed);
  }
  if (!data->droppedLine.empty())
    py::module_::import("sys").attr("stderr").attr("write")(file + ": " + data->droppedLine + "\n");
  // The text is kept as given, not the parsed unit, since GetState hands it back to Open, which
  // parses it again.
  data->unitAsked = unitText;
  data->absolutePath = absolute;
  return data;
}

// Makes one root document and one root node that refers to it. With name "Pump" and no file, the
// document's path, identifier and source UUID are all "Pump.asm", while the node's name and
// identifier are "Pump". Unlike in Open, an empty unit is not skipped but goes to ParseUnit.
AssemblyRef New(const std::string& name, const std::string& unit, const py::object& file, const py::object& identifier) {
  auto data = std::make_shared<AssemblyData>();
  TORVUnit parsed = TORV_UNIT_NONE;
  if (!ParseUnit(unit, parsed)) throw py::value_error("unknown unit \"" + unit + "\"");
  data->tree.SetUnit(parsed);
  TORVEBOMAssemblyDocument document;
  document.name = FromPython(name);
  document.type = TORVString(u"Assembly");
  document.filePath = file.is_none() ? document.name + TORVString(u".asm") : FromPython(PathText(file));
  document.identifier = document.filePath;
  document.sourceUuid = document.filePath;
  document.role = TORVEBOMDocumentRole::Root;
  TORVEBOMAssemblyNode root;
  root.name = document.name;
  root.identifier = identifier.is_none() ? document.name : FromPython(py::cast<std::string>(identifier));
  // The document goes in first because the node stores its index. A negative index from either
  // call is treated as lack of memory and reaches Python as MemoryError.
  root.document = data->tree.AddDocument(document);
  if (root.document < 0 || data->tree.AddNode(TORVEBOMAssemblyTree::kNone, root) < 0) throw std::bad_alloc();
  return data;
}

void Write(const AssemblyRef& data, const py::object& path, bool overwrite) {
  const std::string file = PathText(path);
  // Writing over the file it was read from would lose what the reading left out (the
  // missing components of a default reading, what the reader does not take).
  std::error_code error;
  // equivalent asks the file system whether both names lead to one file, so another spelling or a
  // symbolic link is caught too. For a target that does not exist yet it returns false and sets
  // error, which is left unread: writing to a new name goes on.
  if (!overwrite && !data->path.empty() && std::filesystem::equivalent(data->path, file, error))
    throw py::value_error("refusing to write " + file +
                          ": it is the file this assembly was read from; give another file, or overwrite=True");
  // Declared outside the inner block so that the count rises before the lock is released and falls
  // only after it is taken again, also on an exception. The count is a plain int, so it must not
  // change without the lock.
  HeldTree held(*data);
  std::vector<std::string> notes;
  {
    py::gil_scoped_release released;
    notes = WriteAssembly(*data, file);
  }
  // PyErr_WarnEx returns nonzero when the caller's filters turn the warning into an error. The
  // first such note ends the call with an exception, although WriteAssembly has already finished.
  for (const std::string& note : notes)
    if (PyErr_WarnEx(PyExc_UserWarning, note.c_str(), 1) != 0) throw py::error_already_set();
}

// The three values stand in the order of Open's parameters and SetState passes them on by
// position, so the two change together. Storing the unit asked for, with None for none, lets the
// file's own unit apply again on reopening.
py::tuple GetState(const AssemblyRef& data) {
  if (data->absolutePath.empty()) {
    PyErr_SetString(py::module_::import("pickle").attr("PicklingError").ptr(),
                    "an Assembly built in Python has no file to reopen: write() it and pickle the opened file");
    throw py::error_already_set();
  }
  py::object unit = data->unitAsked.empty() ? py::object(py::none()) : py::object(py::str(data->unitAsked));
  return py::make_tuple(data->absolutePath, data->keepMissing, unit);
}

// Unpickling is a fresh Open: it raises the same exceptions when the file is gone, and writes the
// dropped line to sys.stderr again if there is one.
AssemblyRef SetState(const py::tuple& state) {
  if (state.size() != 3) throw py::value_error("not the state of a pickled Assembly");
  return Open(state[0], py::cast<bool>(state[1]), state[2]);
}

py::object Find(const AssemblyRef& data, const std::string& path) { return NodeOrNone(data, data->tree.FindNode(FromPython(path))); }

py::object Walk(const AssemblyRef& data, const py::object& start) {
  int from = TORVEBOMAssemblyTree::kNone;  // the whole tree
  if (!start.is_none()) {
    const NodeObject* node = AsNode(start);
    if (node == nullptr) throw py::type_error("walk starts at a torvebom.Node");
    // An index has meaning only in its own tree: 5 from another assembly would start at an
    // unrelated instance. Two separate opens of one file count as different assemblies, since the
    // shared pointers are compared.
    if (node->data != data) throw py::value_error("the start node belongs to another assembly");
    from = node->index;
  }
  return MakeWalk(data, from);
}

}  // namespace

py::class_<AssemblyData, AssemblyRef> BindAssembly(py::module_& module) {
  py::class_<AssemblyData, AssemblyRef> assembly(module, "Assembly", R"(One product structure read from an E-BOM file (or built in Python).

The instances stay in C++; ``root``, ``nodes``, ``walk()`` and ``find()`` hand out light
Node views on demand, so opening a file of a million instances makes no Python object
per instance.

An Assembly pickles as its file's absolute path and the options it was opened with, and
is read again from that file when unpickled: changes made in Python are not part of a
pickle, and a structure built with ``Assembly.new`` cannot be pickled until it is
written and opened. As with any pickle, unpickle only data from a trusted source: it
opens the file it names.)");
  // The lambdas take the shared reference, not the bare data, because the views they make must own
  // a share. messages is copied into a new Python list at each access, so editing that list leaves
  // the assembly alone.
  assembly.def_property_readonly("root", [](const AssemblyRef& data) { return NodeOrNone(data, data->tree.GetRoot()); },
                             "The root Node, None for an empty structure.")
      .def_property_readonly("nodes", [](const AssemblyRef& data) { return NodeSequence{data}; },
                             "Every instance, in the order of the file (a sequence of Nodes, parents first).")
      .def_property_readonly("documents", [](const AssemblyRef& data) { return DocumentSequence{data}; },
                             "The documents, the root document first.")
      .def_property_readonly("references", [](const AssemblyRef& data) { return ReferenceSequence{data}; },
                             "The references, in the order of the file.")
      .def_property_readonly("unit", [](const AssemblyRef& data) { return UnitName(data->tree.GetUnit()); },
                             "The unit of every length (translations), as the library names it: 'MILLIMETER', 'INCH', ...")
      .def_property_readonly("file_unit", [](const AssemblyRef& data) -> py::object {
        if (data->fileUnit == TORV_UNIT_NONE) return py::none();
        return py::str(UnitName(data->fileUnit));
      }, "The unit of the file as read (None for a structure built in Python).")
      .def_property_readonly("path", [](const AssemblyRef& data) -> py::object {
        if (data->path.empty()) return py::none();
        return py::str(data->path);
      }, "The path it was opened with, None for a structure built in Python.")
      .def_property_readonly("keep_missing", [](const AssemblyRef& data) { return data->keepMissing; },
                             "Whether missing components were kept when it was read.")
      .def_property_readonly("messages", [](const AssemblyRef& data) { return data->messages; },
                             "The library's messages while the file was read, as 'kind: text' lines.")
      .def("__len__", [](const AssemblyRef& data) { return data->tree.GetNodeCount(); }, "The number of instances.")
      .def("walk", &Walk, py::arg("start") = py::none(),
           "The Nodes under ``start`` (the root when None), depth first, parents before their children, in the order "
           "of the file. Iterative: any depth is fine.")
      .def("find", &Find, py::arg("path"),
           "The Node at ``path`` (names from the root joined by '/', as Node.path gives; '[i]' for the i-th child, 'name[i]' for the i-th if so named), "
           "None when nothing matches.")
      .def("write", &Write, py::arg("path"), py::kw_only(), py::arg("overwrite") = false,
           "Writes the structure as an E-BOM file through the export plug-in, or as a glTF scene when the name ends "
           "in .gltf or .glb (what the scene leaves out comes as UserWarning). The file appears only when it is "
           "complete; on failure an exception is raised and an existing file is kept. The file the assembly was "
           "read from is refused (ValueError) unless ``overwrite`` is True.")
      .def_static("new", &New, py::arg("name"), py::arg("unit") = "MILLIMETER", py::arg("file") = py::none(),
                  py::arg("identifier") = py::none(),
                  "A new structure with a root assembly ``name`` (document file ``file``, else '<name>.asm'), in "
                  "``unit``. Add instances with Node.add_child.")
      .def(py::pickle(&GetState, &SetState))
      .def("__repr__", [](const AssemblyRef& data) {
        // py::repr quotes and escapes the path, so odd characters stay visible. A structure fresh
        // from New, which holds just its root, shows "(built), 1 nodes".
        std::string text = "<torvebom.Assembly ";
        text += data->path.empty() ? std::string("(built)") : py::repr(py::str(data->path)).cast<std::string>();
        return text + ", " + std::to_string(data->tree.GetNodeCount()) + " nodes>";
      });

  module.def("open", &Open, py::arg("path"), py::arg("keep_missing") = true, py::arg("unit") = py::none(),
             R"(Reads an E-BOM file into an Assembly: the whole reading road of the library.

``keep_missing`` (the default) keeps the instances whose document is missing or whose
file is not found, marked by Node.missing; ``keep_missing=False`` leaves them out, as the
library's own default does, and says on sys.stderr how many; ``unit`` gives every length in another unit ('mm', 'in',
'METER', ...). The interpreter lock is released while the file is read, so threads can
read several files at once.

Raises FileNotFoundError, IsADirectoryError, PermissionError (and other OSError
subclasses), torvebom.ParseError for a file that is not well-formed XML, and
torvebom.Error for the rest (not an E-BOM file, no root assembly).)");
  return assembly;
}

}  // namespace torvebompy
