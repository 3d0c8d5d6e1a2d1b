/*
 * Runs the library's checks on an assembly and hands the findings to Python, where pybind11/stl.h
 * turns the vector into a list. Check reads its Python arguments under the GIL, releases it for
 * the reading and checking, and takes it back to build the findings. Depending on how the assembly
 * was opened, the checks run on its own tree or on a second one read from its file, and this
 * decides whether a finding can carry a Node.
 */
#include <pybind11/stl.h>

#include "PyText.h"
#include "ReadingRoad.h"
#include "Views.h"
#include "check/TORVEBOMCheck.h"

namespace py = pybind11;

namespace torvebompy {
namespace {

// One finding of Assembly.check.
struct Finding {
  std::string code;
  std::string severity;
  std::string path;
  std::string document;
  std::string text;
  // A Python reference, so a Finding must be created, copied and destroyed with the GIL held.
  py::object node;
};

std::vector<Finding> Check(const AssemblyRef& data, const py::object& searchPaths) {
  TORVEBOMCheckSettings settings;
  settings.eBomFile = data->path;
  if (!searchPaths.is_none()) {
    // A str is iterable too: "abc" would otherwise pass as the folders "a", "b" and "c".
    if (py::isinstance<py::str>(searchPaths)) throw py::type_error("search_paths is a list of folders, not one text");
    // os.fspath lets pathlib paths through as well as plain text, and raises TypeError for other
    // objects such as numbers.
    py::object fspath = py::module_::import("os").attr("fspath");
    for (py::handle folder : searchPaths) settings.searchFolders.push_back(py::cast<std::string>(fspath(folder)));
  }
  // The checks see what a default reading drops only in a reading that keeps it.
  const bool reread = !data->keepMissing && !data->path.empty();
  settings.keptMissing = data->keepMissing;
  TORVEBOMCheckReport report;
  {
    // Declared before the GIL release and so destroyed after the GIL is back: the hold begins and
    // ends under the GIL.
    HeldTree held(*data);
    py::gil_scoped_release released;
    // A unit asked for is the tree's.
    const TORVUnit unit = data->unitAsked.empty() ? TORV_UNIT_NONE : data->tree.GetUnit();
    // Without a second reading this only shares the caller's data. A second tree is freed at the
    // end of this block, still without the GIL.
    AssemblyRef checked = reread ? ReadAssembly(data->path, true, unit) : data;
    report = TORVEBOMCheck::Run(checked->tree, settings);
  }
  std::vector<Finding> findings;
  findings.reserve(report.findings.size());
  // Node indexes from the second tree don't fit the caller's: one kept missing component shifts
  // those after it, so index 7 could name another node. Hence None in that case.
  for (const TORVEBOMFinding& finding : report.findings)
    findings.push_back({finding.code, TORVEBOMSeverityName(finding.severity), finding.path, finding.document, finding.text,
                        reread ? py::object(py::none()) : NodeOrNone(data, finding.node)});
  return findings;
}
}  // namespace

void BindCheck(py::module_& module, py::class_<AssemblyData, AssemblyRef>& assembly) {
  py::class_<Finding>(module, "Finding", "One finding of Assembly.check, as ebom check reports it.")
      .def_readonly("code", &Finding::code, "The stable code, e.g. 'L102' (`ebom check --list-codes` says what each means).")
      .def_readonly("severity", &Finding::severity, "'error', 'warning' or 'info'.")
      .def_property_readonly(
          "path",
          [](const Finding& finding) {
            return finding.path.empty() ? py::object(py::none()) : py::object(py::str(finding.path));
          },
          "The instance path; None for a finding about a document, a reference or the file (as JSON's null).")
      .def_readonly("document", &Finding::document, "The document it is about or links to; '' for none.")
      .def_readonly("text", &Finding::text, "One sentence without the path or the code.")
      .def_readonly("node", &Finding::node,
                    "The Node it is about, when the assembly was opened with keep_missing=True (else None: the check "
                    "reads the file again keeping its missing components).")
      .def("__repr__", [](const Finding& finding) {
        return "<torvebom.Finding " + finding.code + " " + finding.severity + " " +
               py::repr(Utf8ToPython(finding.path)).cast<std::string>() + ">";
      });
  assembly.def("check", &Check, py::arg("search_paths") = py::none(),
               R"(The findings of ``ebom check`` on this structure: a list of Finding (code, severity, path, text).

Dropped and missing components are judged by the library's own rules, so an assembly
opened without keep_missing is read again, keeping them, for the check.
``search_paths`` names folders where a missing document's file is looked for.)");
}

}  // namespace torvebompy
