/*
 * Turns the quantity engine's results into plain Python objects: BOM rows or a pandas frame,
 * where-used lists, the parameter catalogue and revision differences. For a table, the lambdas in
 * BindBom pack the call into BomArguments, BuildTable translates that into a request and raises
 * ValueError on refusal, and Rows or Frame reads the finished table through CellToPython.
 * ValueToPython is the shared way from an engine value to a Python object, and Rules serves both
 * tables and where-used so that they count alike. No function here releases the interpreter lock
 * itself, so none takes a HeldTree.
 */
#include <pybind11/stl.h>

#include "PyText.h"
#include "Units.h"
#include "Views.h"
#include "bom/TORVEBOMBomCatalog.h"
#include "bom/TORVEBOMBomDiff.h"
#include "bom/TORVEBOMBomTable.h"
#include "bom/TORVEBOMBomWhereUsed.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

// std::visit picks the overload by the alternative held, so the engine's type survives: an integer
// 2 becomes int, 2.0 becomes float, and true becomes bool rather than 1. The empty alternative
// becomes None. An alternative added to the variant needs its own overload here.
py::object ValueToPython(const TORVEBOMBomValue& value) {
  struct Visit {
    py::object operator()(std::monostate) const { return py::none(); }
    py::object operator()(bool flag) const { return py::bool_(flag); }
    py::object operator()(std::int64_t number) const { return py::int_(number); }
    py::object operator()(double number) const { return py::float_(number); }
    py::object operator()(const std::string& text) const { return Utf8ToPython(text); }
  };
  return std::visit(Visit{}, value);
}

// Three bools in a row: swapped arguments would still compile and silently count the wrong
// instances, so callers must keep the order suppressed, hidden, missing.
TORVEBOMBomRules Rules(bool includeSuppressed, bool includeHidden, bool includeMissing) {
  TORVEBOMBomRules rules;
  rules.includeSuppressed = includeSuppressed;
  rules.includeHidden = includeHidden;
  rules.includeMissing = includeMissing;
  return rules;
}

// None gives an empty list. A bare str has to be refused explicitly because Python iterates it by
// character: "Qty" would otherwise ask for the columns "Q", "t" and "y". Here `what` only names
// the argument in the error text.
std::vector<std::string> Texts(const py::object& items, const char* what) {
  std::vector<std::string> texts;
  if (items.is_none()) return texts;
  if (py::isinstance<py::str>(items)) throw py::type_error(std::string(what) + " is a list of names, not one text");
  for (py::handle item : items) texts.push_back(py::cast<std::string>(item));
  return texts;
}

// The table behind bom() and bom_frame(); raises ValueError for what the engine refuses.
struct BomArguments {
  // BindBom fills this struct by position, so the order of the members is part of its contract:
  // two neighbours of the same type swapped here would compile and exchange their meaning. Since
  // all ten are given there, the defaults Python callers see are those of the py::arg lists, which
  // these repeat.
  std::string view = "flat";
  py::object columns = py::none();
  py::object sums = py::none();
  bool includeSuppressed = false;
  bool includeHidden = true;
  bool includeMissing = true;
  // The five objects from here on keep None as "not given"; BuildTable then leaves the matching
  // field of the request at its own default.
  py::object path = py::none();
  py::object unit = py::none();
  py::object roles = py::none();
  py::object splitBy = py::none();
};

// {"part_number": "Set.Parameter", ...}: the keys are the roles' names with '_' or '-'.
TORVEBOMBomRoles Roles(const py::object& given) {
  // For None the roles are returned as the engine constructs them, with nothing overridden.
  TORVEBOMBomRoles roles;
  if (given.is_none()) return roles;
  if (!py::isinstance<py::dict>(given))
    throw py::type_error("roles is a dict of role name to 'Set.Parameter', e.g. {'part_number': 'Catalogue.PartNo'}");
  // Works on a copy of the key, so "part_number" and "part-number" both end as "part-number" while
  // the error below can quote the key as typed. If a dict holds both spellings, the later entry
  // wins.
  for (auto [key, value] : py::cast<py::dict>(given)) {
    std::string name = py::cast<std::string>(key);
    for (char& c : name)
      if (c == '_') c = '-';
    bool known = false;
    // Tries every role by number, which needs the enum's values to run from 0 to
    // kTORVEBOMBomRoleCount - 1 without gaps. The names are taken from TORVEBOMBomRoleKey, so a
    // new role is accepted without a change here, though the error text lists the names by hand.
    for (int r = 0; r < kTORVEBOMBomRoleCount; ++r) {
      const TORVEBOMBomRole role = static_cast<TORVEBOMBomRole>(r);
      if (name != TORVEBOMBomRoleKey(role)) continue;
      // None is passed on as the text "none", which switches the role off; it differs from leaving
      // the key out, where the role is still recognised by its common names.
      roles[role] = value.is_none() ? std::string("none") : py::cast<std::string>(value);
      known = true;
    }
    if (!known)
      throw py::value_error("unknown role \"" + py::cast<std::string>(key) +
                            "\": part_number, description, revision, quantity or uom");
  }
  return roles;
}

// Arguments are checked on the way into the request, so a wrong view, role, list or unit raises
// before any table is built. What depends on the tree, such as a path or column that does not
// exist, is left to Build, whose error text becomes the ValueError. The caller owns the table and
// must not read it after an exception.
void BuildTable(const AssemblyData& data, const BomArguments& arguments, TORVEBOMBomTable& table) {
  TORVEBOMBomRequest request;
  if (!TORVEBOMBomTable::ParseView(arguments.view, request.view))
    throw py::value_error("unknown view \"" + arguments.view +
                          "\": indented, flat, consolidated, single-level or multi-level");
  request.roles = Roles(arguments.roles);
  if (!arguments.splitBy.is_none()) request.splitBy = py::cast<std::string>(arguments.splitBy);
  request.rules = Rules(arguments.includeSuppressed, arguments.includeHidden, arguments.includeMissing);
  request.columns = Texts(arguments.columns, "columns");
  request.sums = Texts(arguments.sums, "sums");
  if (!arguments.path.is_none()) request.path = py::cast<std::string>(arguments.path);
  // Without a unit, request.unit keeps its default. An empty text is not taken as "none given", as
  // it is in Open, but goes to ParseUnit.
  if (!arguments.unit.is_none()) {
    const std::string unit = py::cast<std::string>(arguments.unit);
    if (!ParseUnit(unit, request.unit)) throw py::value_error("unknown unit \"" + unit + "\"");
  }
  std::string error;
  if (!table.Build(data.tree, request, error)) throw py::value_error(error);
}

// A cell as Python sees it: a grouped cell whose instances differ is a list of
// (value, count) pairs.
py::object CellToPython(const TORVEBOMBomTable& table, int row, int column, TORVEBOMBomValueCounts& values) {
  // GetCellValues returning false means the cell has one value, read with GetCell. Otherwise a row
  // grouping three instances, two with "Steel" and one with "Brass", yields the pairs ("Steel", 2)
  // and ("Brass", 1). The caller supplies `values` so that one buffer serves the whole table.
  if (!table.GetCellValues(row, column, values)) return ValueToPython(table.GetCell(row, column));
  py::list pairs;
  for (const auto& [value, count] : values) pairs.append(py::make_tuple(ValueToPython(value), count));
  return std::move(pairs);
}

// Converted once per table, so that the dicts of all rows share the same key objects instead of
// making new text for each cell. The position in the vector is the column's index.
std::vector<py::object> Titles(const TORVEBOMBomTable& table) {
  std::vector<py::object> titles;
  for (int column = 0; column < table.GetColumnCount(); ++column) titles.push_back(Utf8ToPython(table.GetColumn(column).title));
  return titles;
}

// The table lives only for this call. Each cell is converted to a Python object before it goes, so
// the rows returned do not depend on it, nor on later edits of the tree. A table without rows
// gives an empty list.
py::list Rows(const AssemblyRef& data, const BomArguments& arguments) {
  TORVEBOMBomTable table;
  BuildTable(*data, arguments, table);
  const std::vector<py::object> titles = Titles(table);
  py::list rows;
  TORVEBOMBomValueCounts values;
  for (int row = 0; row < table.GetRowCount(); ++row) {
    py::dict cells;
    for (int column = 0; column < table.GetColumnCount(); ++column)
      cells[titles[static_cast<std::size_t>(column)]] = CellToPython(table, row, column, values);
    rows.append(std::move(cells));
  }
  return rows;
}

// The engine's own key and text pairs go in first, then roll_ups, unresolved_instances and
// findings, which would replace an engine entry of the same name. Occurrences are indexes into
// this table and mean nothing once it is gone, so they are turned into paths while it still
// exists.
py::dict Metadata(const TORVEBOMBomTable& table) {
  py::dict metadata;
  for (const auto& [key, value] : table.GetMetadata()) metadata[Utf8ToPython(key)] = Utf8ToPython(value);
  py::list rollUps;
  for (const TORVEBOMBomRollUp& rollUp : table.GetRollUps()) {
    py::dict item;
    item["parameter"] = Utf8ToPython(rollUp.parameter);
    item["total"] = rollUp.total;
    py::list lacking, notNumeric;
    // The two lists keep apart why an instance is not in the total: one has no value for the
    // parameter, the other has a value that is no number. For example, an absent mass goes to
    // lacking and a mass of "tbd" to not_numeric.
    for (int occurrence : rollUp.lacking) lacking.append(Utf8ToPython(table.GetPath(occurrence)));
    for (int occurrence : rollUp.notNumeric) notNumeric.append(Utf8ToPython(table.GetPath(occurrence)));
    item["lacking"] = lacking;
    item["not_numeric"] = notNumeric;
    rollUps.append(item);
  }
  metadata["roll_ups"] = rollUps;
  py::list unresolved;
  for (int occurrence : table.GetUnresolved()) unresolved.append(Utf8ToPython(table.GetPath(occurrence)));
  metadata["unresolved_instances"] = unresolved;
  py::list findings;
  // A finding can concern several occurrences, so its paths are a list; code is the part to test
  // against, message the part to show.
  for (const TORVEBOMBomFinding& finding : table.GetFindings()) {
    py::dict item;
    item["code"] = Utf8ToPython(finding.code);
    item["message"] = Utf8ToPython(finding.message);
    py::list paths;
    for (int occurrence : finding.occurrences) paths.append(Utf8ToPython(table.GetPath(occurrence)));
    item["paths"] = paths;
    findings.append(item);
  }
  metadata["findings"] = findings;
  return metadata;
}

// pandas is imported at call time, so the module itself loads without it, and before the table is
// built, so that a missing pandas costs no work.
py::object Frame(const AssemblyRef& data, const BomArguments& arguments) {
  py::module_ pandas;
  try {
    pandas = py::module_::import("pandas");
  } catch (py::error_already_set& error) {
    // Only ImportError, with its subclass ModuleNotFoundError, is reworded. Anything else raised
    // while pandas loads goes on unchanged, so a different fault is not reported as a missing
    // package.
    if (!error.matches(PyExc_ImportError)) throw;
    PyErr_SetString(PyExc_ImportError, "bom_frame needs pandas (Debian: python3-pandas); bom() gives the same rows as dicts");
    throw py::error_already_set();
  }
  TORVEBOMBomTable table;
  BuildTable(*data, arguments, table);
  // Column by column: one list per column, so pandas infers one type per column.
  // Item numbers stay text ("1.10" is not "1.1"); quantities are numbers.
  py::dict columns;
  // Holds the titles in table order and is passed to DataFrame as `columns`, which fixes the order
  // of the frame's columns.
  py::list order;
  TORVEBOMBomValueCounts values;
  for (int column = 0; column < table.GetColumnCount(); ++column) {
    // A list made with a size starts with empty slots that are not yet valid objects, so the loop
    // must fill every row before the list is handed to pandas.
    py::list cells(table.GetRowCount());
    for (int row = 0; row < table.GetRowCount(); ++row)
      cells[static_cast<std::size_t>(row)] = CellToPython(table, row, column, values);
    py::object title = Utf8ToPython(table.GetColumn(column).title);
    const std::string key = table.GetColumn(column).key;
    // The type is chosen by the column's key, which is the engine's fixed name, and not by the
    // title shown to the user. Columns outside these two groups are left to pandas' inference,
    // because a property may hold text, numbers or lists of pairs.
    if (key == "item")
      columns[title] = pandas.attr("Series")(cells, py::arg("dtype") = "string");
    else if (key == "quantity" || key == "level" || key == "instances")
      columns[title] = pandas.attr("to_numeric")(pandas.attr("Series")(cells));
    else
      columns[title] = cells;
    order.append(title);
  }
  py::object frame = pandas.attr("DataFrame")(columns, py::arg("columns") = order);
  // attrs is the frame's own dictionary for data about the whole table, so the metadata travels
  // with it without adding rows or columns.
  frame.attr("attrs") = Metadata(table);
  return frame;
}

// A single part and a list share one path: the str is wrapped in a vector of one, and `one`
// remembers to unwrap the result at the end. The test for str must come first, as Texts refuses a
// bare text. So "Bolt" gives a dict, while ["Bolt"] gives a list holding that dict.
py::object WhereUsed(const AssemblyRef& data, const py::object& part, bool includeSuppressed, bool includeHidden, bool includeMissing) {
  const bool one = py::isinstance<py::str>(part);
  const std::vector<std::string> parts = one ? std::vector<std::string>{py::cast<std::string>(part)} : Texts(part, "part");
  const auto results = TORVEBOMBomWhereUsed::Find(data->tree, parts, Rules(includeSuppressed, includeHidden, includeMissing));
  py::list out;
  for (const TORVEBOMBomWhereUsedResult& result : results) {
    py::dict item;
    item["part"] = Utf8ToPython(result.part);
    py::list documents, uses;
    // Documents and nodes are handed out as views that share `data`, so a result kept by the
    // caller keeps the assembly alive.
    for (int document : result.documents) documents.append(DocumentOrNone(data, document));
    for (const TORVEBOMBomUse& use : result.uses) {
      py::dict entry;
      entry["node"] = NodeOrNone(data, use.node);
      entry["path"] = Utf8ToPython(use.path);
      // Quantities and totals go through TORVEBOMBomNumber before ValueToPython, so the three
      // places show numbers by one rule.
      entry["quantity"] = ValueToPython(TORVEBOMBomNumber(use.quantity));
      entry["missing"] = use.missing;
      entry["uom"] = Utf8ToPython(use.uom);
      uses.append(entry);
    }
    item["documents"] = documents;
    item["uses"] = uses;
    item["total"] = ValueToPython(TORVEBOMBomNumber(result.total));
    // Keyed by unit of measure, so amounts in unlike units stay apart: uses of 4 in "EA" and 1.5
    // in "M" give two entries.
    py::dict totals;
    for (const auto& [uom, total] : result.totals) totals[Utf8ToPython(uom)] = ValueToPython(TORVEBOMBomNumber(total));
    item["totals"] = totals;
    out.append(item);
  }
  // Both branches are wrapped as py::object because the conditional needs one common type. Taking
  // out[0] relies on Find giving a result for the one part asked for, even when it has no uses.
  return one ? py::object(out[0]) : py::object(out);
}

// The names come in the 'Set.Parameter' form that the columns, sums and split_by arguments of
// bom() take, so a caller can pass them straight back. The two counts say how many instances and
// how many documents carry the parameter.
py::list ListColumns(const AssemblyRef& data) {
  py::list out;
  for (const TORVEBOMBomParameterUse& use : TORVEBOMBomCatalog::List(data->tree)) {
    py::dict item;
    item["name"] = Utf8ToPython(use.name);
    item["instances"] = use.instances;
    item["documents"] = use.documents;
    py::list types;
    for (const std::string& type : use.valueTypes) types.append(Utf8ToPython(type));
    item["value_types"] = types;
    out.append(item);
  }
  return out;
}

// One difference of torvebom.diff.
struct Change {
  std::string kind;
  std::string path;
  std::string fromPath;
  std::string detail;
  // These two are Python objects inside a C++ struct, so a Change must be made, copied and
  // destroyed with the interpreter lock held.
  py::object before;
  py::object after;
};

// `quantities` selects the comparison: totals per document, or instance by instance. Either way
// the engine's changes are copied into Change, with the kind as text and the values as Python
// objects, so the result refers to neither assembly. The vector reaches Python as a list.
std::vector<Change> Diff(const AssemblyRef& a, const AssemblyRef& b, double tolerance, bool quantities) {
  TORVEBOMBomDiffOptions options;
  options.tolerance = tolerance;
  std::vector<TORVEBOMBomChange> changes = quantities ? TORVEBOMBomDiff::CompareQuantities(a->tree, b->tree, options)
                                                       : TORVEBOMBomDiff::CompareStructure(a->tree, b->tree, options);
  std::vector<Change> out;
  out.reserve(changes.size());
  for (const TORVEBOMBomChange& change : changes)
    out.push_back({TORVEBOMBomDiff::KindName(change.kind), change.path, change.fromPath, change.detail,
                   ValueToPython(change.before), ValueToPython(change.after)});
  return out;
}

// Appended to the help of both bom() and where_used(). It states the defaults in words, so it must
// change together with the py::arg defaults in BindBom.
const char* kRulesDoc =
    "``include_suppressed`` (default False: suppressed instances and everything below them are left out), "
    "``include_hidden`` (default True) and ``include_missing`` (default True: instances of a missing document, "
    "kept with keep_missing=True, are counted and marked) are the quantity engine's inclusion rules; instances "
    "whose RefLink names no document are listed apart.";
}  // namespace

// Change is registered before diff is defined, so that the signature pybind11 writes for diff can
// name the Python type, and a returned Change can be converted. The other functions are added to
// the Assembly class the caller passes in, which must therefore exist already.
void BindBom(py::module_& module, py::class_<AssemblyData, AssemblyRef>& assembly) {
  py::class_<Change>(module, "Change", "One difference between two revisions found by torvebom.diff.")
      .def_readonly("kind", &Change::kind,
                    "'added', 'removed', 'moved', 'name', 'transform', 'document', 'file', 'configuration', 'colour', "
                    "'layer', 'visibility', 'suppression', 'property', 'document property', 'quantity' or 'unit'.")
      .def_readonly("path", &Change::path, "The instance path in b (in a for 'removed'); the document for quantities.")
      .def_readonly("from_path", &Change::fromPath, "The path in a of a moved instance, else ''.")
      .def_readonly("detail", &Change::detail, "The property ('Set.Parameter') or document identifier concerned, else ''.")
      .def_readonly("before", &Change::before, "The value in a (None where a has none).")
      .def_readonly("after", &Change::after, "The value in b (None where b has none).")
      .def("__repr__", [](const Change& change) {
        return "<torvebom.Change " + change.kind + " " + py::repr(Utf8ToPython(change.path)).cast<std::string>() + ">";
      });

  // A local string is enough although the method outlives it, because pybind11 copies the
  // documentation text when the method is defined.
  const std::string bomDoc = std::string(R"(The BOM view as a list of dicts, one per row, keyed by column title.

``view`` is 'indented' (one row per instance, parents first), 'flat' (one row per part
document, total quantity), 'consolidated' (one row per document, parts and
sub-assemblies), 'single-level' (the children of the sub-assembly at ``path``) or
'multi-level' (one row per parent and component, the quantity per parent).
``columns`` chooses the columns by key (item, level, path, name, identifier, document,
file, type, quantity, uom, status, config, layer, visible, suppressed, reflink,
instances, part-number, description, revision, parent, parent-part-number, or
'Set.Parameter' for a property); ``sums`` adds a roll-up column per 'Set.Parameter';
``unit`` names the length unit of the metadata. ``roles`` names the parameters of the
roles, e.g. ``{'part_number': 'Catalogue.PartNo', 'quantity': 'Engineering.Qty'}``
(part_number, description, revision, quantity, uom; None switches one off; the others
are recognised by their common names). ``split_by`` makes one row per value of a
'Set.Parameter'. A grouped cell whose instances differ is a list of (value, count). )") + kRulesDoc +
                             " Raises ValueError for an unknown view, column or parameter, or a path that names nothing.";
  // Shared by bom and bom_frame so that the long argument list is mapped onto BomArguments in one
  // place. Both capture it by value, since the registered functions live on after BindBom returns.
  auto arguments = [](const std::string& view, const py::object& columns, const py::object& sums, bool includeSuppressed,
                      bool includeHidden, bool includeMissing, const py::object& path, const py::object& unit,
                      const py::object& roles, const py::object& splitBy) {
    return BomArguments{view,  columns, sums, includeSuppressed, includeHidden, includeMissing, path, unit,
                        roles, splitBy};
  };
  // The py::arg entries match the lambda's parameters by position, so the two lists must keep the
  // same order. bom_frame repeats the defaults of bom, which is what makes the same call give the
  // same table in both.
  assembly
      .def(
          "bom",
          [arguments](const AssemblyRef& data, const std::string& view, const py::object& columns, const py::object& sums,
                      bool s, bool h, bool m, const py::object& path, const py::object& unit, const py::object& roles,
                      const py::object& splitBy) {
            return Rows(data, arguments(view, columns, sums, s, h, m, path, unit, roles, splitBy));
          },
          py::arg("view") = "flat", py::arg("columns") = py::none(), py::arg("sums") = py::none(),
          py::arg("include_suppressed") = false, py::arg("include_hidden") = true, py::arg("include_missing") = true,
          py::arg("path") = py::none(), py::arg("unit") = py::none(), py::arg("roles") = py::none(),
          py::arg("split_by") = py::none(), bomDoc.c_str())
      .def(
          "bom_frame",
          [arguments](const AssemblyRef& data, const std::string& view, const py::object& columns, const py::object& sums,
                      bool s, bool h, bool m, const py::object& path, const py::object& unit, const py::object& roles,
                      const py::object& splitBy) {
            return Frame(data, arguments(view, columns, sums, s, h, m, path, unit, roles, splitBy));
          },
          py::arg("view") = "flat", py::arg("columns") = py::none(), py::arg("sums") = py::none(),
          py::arg("include_suppressed") = false, py::arg("include_hidden") = true, py::arg("include_missing") = true,
          py::arg("path") = py::none(), py::arg("unit") = py::none(), py::arg("roles") = py::none(),
          py::arg("split_by") = py::none(),
          "The same table as bom() as a pandas DataFrame (ImportError with a clear message without pandas). Its "
          "``attrs`` hold the view, the unit, the inclusion rules, the roll-ups (total, leaves lacking the value or "
          "whose value is no number), ``unresolved_instances``, the paths of instances whose RefLink names nothing, "
          "and ``findings`` (code, message, paths). Item is a text column, Quantity, Level and Instances numbers.")
      .def("list_columns", &ListColumns,
           "Every 'Set.Parameter' of the file, as ``ebom bom --list-columns`` lists them: dicts with 'name', "
           "'instances' and 'documents' carrying it, and 'value_types'.")
      .def("where_used", &WhereUsed, py::arg("part"), py::arg("include_suppressed") = false,
           py::arg("include_hidden") = true, py::arg("include_missing") = true,
           (std::string("Where a part (a document name, identifier, file path or file name) is used: a dict with "
                        "'part', 'documents', 'uses' (node, path, quantity, missing, uom, in the order of the "
                        "file), 'total' and 'totals' (by unit of measure). A list of parts gives a list of dicts. ") + kRulesDoc).c_str());

  // With the default tolerance of 1e-9, translations of 10 and 10.0000000005 differ by 5e-10 and
  // count as equal, while 10 and 10.00000001 are reported.
  module.def(
      "diff",
      [](const py::object& a, const py::object& b, double tolerance, bool bom) {
        // A path (str or os.PathLike) is opened as torvebom.open does by default.
        auto revision = [](const py::object& given) {
          // An Assembly is used as it stands, edits made in Python included. Anything else goes to
          // the Python-level torvebom.open, looked up at the time of the call, so its defaults and
          // exceptions apply here too.
          if (py::isinstance<AssemblyData>(given)) return py::cast<AssemblyRef>(given);
          return py::cast<AssemblyRef>(py::module_::import("torvebom").attr("open")(given));
        };
        // C++ does not fix which argument is evaluated first, so when both paths fail to open,
        // either one's exception may be the one raised.
        return Diff(revision(a), revision(b), tolerance, bom);
      },
      py::arg("a"), py::arg("b"), py::arg("tolerance") = 1e-9, py::arg("bom") = false,
      R"(The changes from revision ``a`` to ``b``, as ``ebom diff`` reports them: a list of Change.
Each of ``a`` and ``b`` is an Assembly or a path, opened as torvebom.open opens it.

Instances are matched by their GUID when both revisions carry GUIDs, else by their path
of identifiers (by document and name without one),
repeated siblings in file order. Transform values and colour components within
``tolerance`` (in a's unit) are equal. With ``bom=True`` the consolidated quantities per
document are compared instead. An empty list: the revisions are the same.)");
}

}  // namespace torvebompy
