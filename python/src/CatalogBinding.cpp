/*
 * Presents an assembly's nodes, documents and references to Python as list-like sequences and
 * light view objects. A view is a pair of the shared AssemblyRef and an index, so its properties
 * look their values up when they are asked for and convert them to Python there. BindCatalog
 * registers the classes, and BindSequence builds the three lists from a count method and a make
 * function. The OrNone helpers turn an index stored in the tree into a view or None, while
 * CheckedIndex turns an index given by a Python caller into a valid one or an IndexError.
 */
#include "Properties.h"
#include "PyText.h"
#include "Views.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

using Kind = TORVEBOMPropertySetKind;

// Without a default case, a compiler that warns about switches can point out a role that is added
// later. Until it gets its own case, such a role falls through to "definition".
const char* RoleName(TORVEBOMDocumentRole role) {
  switch (role) {
    case TORVEBOMDocumentRole::Root: return "root";
    case TORVEBOMDocumentRole::Reference: return "reference";
    case TORVEBOMDocumentRole::Definition: break;
  }
  return "definition";
}

// When present is false, rep is not read at all, so its fields need no meaningful values then. A
// shapeDocument outside the document list becomes None under its key instead of failing the whole
// dict.
py::object Representation(const AssemblyRef& data, bool present, const TORVEBOMAssemblyRepresentation& rep) {
  if (!present) return py::none();
  py::dict result;
  result["name"] = ToPython(rep.name);
  result["identifier"] = ToPython(rep.identifier);
  result["shape_id"] = ToPython(rep.shapeId);
  result["shape_type"] = ToPython(rep.shapeType);
  result["shape_document"] = DocumentOrNone(data, rep.shapeDocument);
  return std::move(result);
}

using Make = py::object (*)(const AssemblyRef&, int);
using Count = int (TORVEBOMAssemblyTree::*)() const noexcept;

// Serves all three lists, since make is a plain function pointer with one signature. Its own
// AssemblyRef keeps the data alive even when Python has dropped the sequence it came from.
struct IndexIterator {
  AssemblyRef data;
  Make make;
  int next;
  // The count when __iter__ ran; it is not asked for again during the loop.
  int end;
};

// Does not test the index: callers have bounded it through CheckedIndex, a slice, the iterator's
// end or DocumentOrNone. Each call makes a new Python object, which is why views compare and hash
// by data and index, not by object identity.
py::object MakeDocument(const AssemblyRef& data, int index) { return py::cast(DocumentView{data, index}); }
py::object MakeReference(const AssemblyRef& data, int index) { return py::cast(ReferenceView{data, index}); }

// A read-only sequence of views, indexed as a list is; views are made when reached.
template <class Sequence>
void BindSequence(py::module_& module, const char* name, const char* doc, Count count, Make make) {
  // The lambdas copy count and make, as they outlive this call. The two __getitem__ overloads are
  // tried in turn: a slice does not convert to long long, so it reaches the second one.
  py::class_<Sequence>(module, name, doc)
      .def("__len__", [count](const Sequence& s) { return (s.data->tree.*count)(); }, "The number of items.")
      .def("__getitem__",
           [count, make](const Sequence& s, long long index) { return make(s.data, CheckedIndex(index, (s.data->tree.*count)())); },
           "The item at ``index`` (negative: from the end), or a list for a slice.")
      .def("__getitem__",
           [count, make](const Sequence& s, const py::slice& slice) {
             // A negative step is held as a wrapped unsigned value, and start + i * step wraps
             // back into range. For [::-1] on 3 items, start is 2, length is 3 and the indexes
             // come out as 2, 1, 0.
             py::size_t start = 0, stop = 0, step = 0, length = 0;
             // On failure, such as a step of zero, Python's error is already set and is only
             // passed on here.
             if (!slice.compute(static_cast<py::size_t>((s.data->tree.*count)()), &start, &stop, &step, &length))
               throw py::error_already_set();
             // A slice is a plain Python list with its views already made, not another lazy
             // sequence. An empty range gives an empty list.
             py::list items;
             for (py::size_t i = 0; i < length; ++i) items.append(make(s.data, static_cast<int>(start + i * step)));
             return items;
           })
      .def("__iter__", [count, make](const Sequence& s) { return IndexIterator{s.data, make, 0, (s.data->tree.*count)()}; },
           "The items in order.");
}

// Two views are equal when they share the same AssemblyData object and index, and the hash uses
// that same pair, so equal views meet as one key in a dict or set. The same document in an
// assembly opened twice is not equal. With is_operator, comparing with another type yields
// NotImplemented instead of a TypeError.
void BindDocument(py::module_& module) {
  py::class_<DocumentView>(module, "Document", "A part or assembly document of the assembly (a light view).")
      .def_property_readonly("index", [](const DocumentView& d) { return d.index; }, "Its position in Assembly.documents.")
      .def_property_readonly("name", [](const DocumentView& d) { return ToPython(d.Values().name); }, "The document name.")
      .def_property_readonly("type", [](const DocumentView& d) { return ToPython(d.Values().type); }, "The file type as read.")
      .def_property_readonly("file", [](const DocumentView& d) { return ToPython(d.Values().filePath); },
                             "The document's FilePath as the E-BOM file gives it.")
      .def_property_readonly("identifier", [](const DocumentView& d) { return ToPython(d.Values().identifier); },
                             "The identifier that RefLinks name.")
      .def_property_readonly("source_uuid", [](const DocumentView& d) { return ToPython(d.Values().sourceUuid); },
                             "The SourceUuid as read.")
      .def_property_readonly("missing", [](const DocumentView& d) { return d.Values().missing; },
                             "True for a document the file marks missing.")
      .def_property_readonly("role", [](const DocumentView& d) { return RoleName(d.Values().role); },
                             "'root', 'reference' (issued from another file) or 'definition'.")
      .def_property_readonly("properties", [](const DocumentView& d) { return PropertiesToPython(d.Values().propertySets, Kind::Ordinary); },
                             "The property sets as {set: {parameter: value}} (a new dict).")
      .def_property_readonly("bim_properties", [](const DocumentView& d) { return PropertiesToPython(d.Values().propertySets, Kind::BIM); },
                             "The BIM property sets, as properties.")
      .def("__eq__", [](const DocumentView& a, const DocumentView& b) { return a.data == b.data && a.index == b.index; },
           py::is_operator())
      .def("__hash__", [](const DocumentView& d) { return py::hash(py::make_tuple(reinterpret_cast<std::uintptr_t>(d.data.get()), d.index)); })
      .def("__repr__", [](const DocumentView& d) {
        // Python's own repr adds the quotes and escapes quotes or control characters in the text.
        return "<torvebom.Document " + py::repr(ToPython(d.Values().name)).cast<std::string>() + " " +
               py::repr(ToPython(d.Values().filePath)).cast<std::string>() + ">";
      });
}

// Equality and hash follow the same rule as for Document. The links to a node or a document are
// stored as indexes, and one outside its list reads as None.
void BindReference(py::module_& module) {
  py::class_<ReferenceView>(module, "Reference", "A reference that instances point to with their RefLink (a light view).")
      .def_property_readonly("index", [](const ReferenceView& r) { return r.index; }, "Its position in Assembly.references.")
      .def_property_readonly("name", [](const ReferenceView& r) { return ToPython(r.Values().name); }, "The reference name.")
      .def_property_readonly("identifier", [](const ReferenceView& r) { return ToPython(r.Values().identifier); },
                             "The identifier that RefLinks name.")
      .def_property_readonly("pid", [](const ReferenceView& r) { return ToPython(r.Values().pid); },
                             "The PID as read ('' for none).")
      .def_property_readonly("light", [](const ReferenceView& r) { return Representation(r.data, r.Values().hasLight, r.Values().light); },
                             "The light representation as a dict (name, identifier, shape_id, shape_type, shape_document), or None.")
      .def_property_readonly("detailed",
                             [](const ReferenceView& r) { return Representation(r.data, r.Values().hasDetailed, r.Values().detailed); },
                             "The detailed representation, as light.")
      .def_property_readonly("definition_node", [](const ReferenceView& r) { return NodeOrNone(r.data, r.Values().definitionNode); },
                             "The sub-assembly Node that defines it, or None.")
      .def_property_readonly("source_document", [](const ReferenceView& r) { return DocumentOrNone(r.data, r.Values().sourceDocument); },
                             "The document it was issued from, or None.")
      .def("__eq__", [](const ReferenceView& a, const ReferenceView& b) { return a.data == b.data && a.index == b.index; },
           py::is_operator())
      .def("__hash__", [](const ReferenceView& r) { return py::hash(py::make_tuple(reinterpret_cast<std::uintptr_t>(r.data.get()), r.index)); })
      .def("__repr__", [](const ReferenceView& r) {
        return "<torvebom.Reference " + py::repr(ToPython(r.Values().identifier)).cast<std::string>() + ">";
      });
}
}  // namespace

// Throws at once instead of waiting for the other thread; pybind11 turns the exception into a
// RuntimeError. Call it before touching the tree, so that a refused change leaves nothing half
// done.
void CheckEditable(const AssemblyData& data) {
  if (data.held > 0)
    throw std::runtime_error("the assembly is being written or checked on another thread; change it afterwards");
}

// With a count of 5, -1 becomes 4, while -6 becomes -1 and is refused, as is 5. A count of 0
// refuses every index. The sum is made in long long, and the cast is lossless because the result
// lies below an int count.
int CheckedIndex(long long index, int count) {
  if (index < 0) index += count;
  if (index < 0 || index >= count) throw py::index_error("index out of range");
  return static_cast<int>(index);
}

// A negative index means no node here; it does not count from the end as in CheckedIndex.
py::object NodeOrNone(const AssemblyRef& data, int index) {
  if (index < 0 || index >= data->tree.GetNodeCount()) return py::none();
  return MakeNode(data, index);
}

py::object DocumentOrNone(const AssemblyRef& data, int index) {
  if (index < 0 || index >= data->tree.GetDocumentCount()) return py::none();
  return MakeDocument(data, index);
}

py::object ReferenceOrNone(const AssemblyRef& data, int index) {
  if (index < 0 || index >= data->tree.GetReferenceCount()) return py::none();
  return MakeReference(data, index);
}

void BindCatalog(py::module_& module) {
  BindDocument(module);
  BindReference(module);
  // Registered before the lists so that the signature pybind11 generates for their __iter__ can
  // show the Python name.
  py::class_<IndexIterator>(module, "_ListIterator")
      .def("__iter__", [](IndexIterator& it) -> IndexIterator& { return it; })
      .def("__next__", [](IndexIterator& it) {
        // next stays at end once it is reached, so further calls keep raising StopIteration.
        if (it.next >= it.end) throw py::stop_iteration();
        // next moves on before make runs, so if make throws, the following call goes to the next
        // item.
        return it.make(it.data, it.next++);
      });
  // count and make must concern the same kind of item, since count is the only bound on the
  // indexes that make receives.
  BindSequence<NodeSequence>(module, "NodeList", "The assembly's instances in the order of the file, as a sequence of Nodes.",
                             &TORVEBOMAssemblyTree::GetNodeCount, &MakeNode);
  BindSequence<DocumentSequence>(module, "DocumentList", "The assembly's documents, the root document first.",
                                 &TORVEBOMAssemblyTree::GetDocumentCount, &MakeDocument);
  BindSequence<ReferenceSequence>(module, "ReferenceList", "The assembly's references in the order of the file.",
                                  &TORVEBOMAssemblyTree::GetReferenceCount, &MakeReference);
}

}  // namespace torvebompy
