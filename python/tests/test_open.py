"""torvebom.open against `ebom json` on every example: the same tree, values and links."""
import datetime
import math
import re
import sys

import pytest

import torvebom
from conftest import DATA, EXAMPLE_FILES

NUMPY = pytest.importorskip("numpy", reason="numpy (Debian python3-numpy) is installed by scripts/setup.sh")


def same_number(a, b):
    return (a is None and b is None) or (a is not None and b is not None and (a == b or (math.isnan(a) and math.isnan(b))))


def compare_sets(python_sets, json_sets):
    # Typed values in Python, the file's text in JSON: compare through the type.
    assert list(python_sets) == list(dict.fromkeys(s["name"] for s in json_sets))
    for json_set in json_sets:
        params = python_sets[json_set["name"]]
        for param in json_set["params"]:
            value = params[param["name"]]
            if param["valueType"] == 2 and isinstance(value, int):
                assert value == int(param["value"])
            elif param["valueType"] == 3 and isinstance(value, float):
                assert same_number(value, float(param["value"]))
            elif param["valueType"] == 4 and isinstance(value, bool):
                assert value == (param["value"].strip().lower() in ("true", "yes", "1"))
            elif param["valueType"] == 5 and isinstance(value, datetime.date):
                assert value.isoformat() == param["value"]
            else:
                assert value == param["value"]


def index(view):
    return None if view is None else view.index


@pytest.mark.parametrize("keep_missing", [False, True])
@pytest.mark.parametrize("path", EXAMPLE_FILES, ids=lambda p: p.name)
def test_open_matches_ebom_json(path, keep_missing, ebom_json):
    expected = ebom_json(path, *(["--keep-missing"] if keep_missing else ["--drop-missing"]))
    assembly = torvebom.open(path, keep_missing=keep_missing)
    assert assembly.unit == expected["unit"] and assembly.file_unit == expected["fileUnit"]
    assert [d.name for d in assembly.documents] == [d["name"] for d in expected["documents"]]
    for document, want in zip(assembly.documents, expected["documents"]):
        assert (document.role, document.type, document.file, document.identifier, document.source_uuid, document.missing) == (
            want["role"], want["type"], want["filePath"], want["identifier"], want["sourceUuid"], want["missing"])
        compare_sets(document.properties, want["propertySets"])
        compare_sets(document.bim_properties, want["bimPropertySets"])
    for reference, want in zip(assembly.references, expected["references"], strict=True):
        assert (reference.name, reference.identifier, reference.pid) == (want["name"], want["identifier"], want["pid"])
        assert index(reference.definition_node) == want["definitionNode"]
        for kind in ("light", "detailed"):
            rep, want_rep = getattr(reference, kind), want[kind]
            assert (rep is None) == (want_rep is None)
            if rep is not None:
                assert (rep["name"], rep["identifier"], rep["shape_id"], rep["shape_type"]) == (
                    want_rep["name"], want_rep["identifier"], want_rep["shapeId"], want_rep["shapeType"])
                assert index(rep["shape_document"]) == want_rep["shapeDocument"]
    assert len(assembly.nodes) == len(expected["nodes"]) == len(assembly)
    for node, want in zip(assembly.nodes, expected["nodes"], strict=True):
        assert (node.index, node.name, node.identifier, node.configuration, node.ref_link) == (
            want["index"], want["name"], want["identifier"], want["configName"], want["refLinkId"])
        assert (index(node.parent), node.depth, [c.index for c in node.children]) == (
            want["parent"], want["depth"], want["children"])
        assert (node.visible, node.suppressed, node.layer) == (want["visible"], want["suppressed"], want["layer"])
        assert (node.pid, node.pname, node.guid, node.missing) == (want["pid"], want["pname"], want["guid"], want["missing"])
        # The root shows the root document (as `ebom show`), where JSON keeps the root's own null.
        root_document = next(d["index"] for d in expected["documents"] if d["role"] == "root")
        want_document = want["document"] if node.parent is not None else root_document
        assert (index(node.document), index(node.source_document), index(node.reference)) == (
            want_document, want["sourceDocument"], want["reference"])
        colour = want["color"]
        assert node.colour == (colour and colour["rgb"])
        assert node.transparency == (colour and colour["transparency"])
        values = node.transform.values
        expected_values = [*want["transform"]["matrix"], *want["transform"]["translation"]]
        assert all(same_number(a, b) for a, b in zip(values, expected_values, strict=True))
        compare_sets(node.properties, want["propertySets"])
        compare_sets(node.bim_properties, want["bimPropertySets"])


def test_unit_scales_translations(ebom_json, example_files):
    path = example_files[0]
    expected = ebom_json(path, "--unit", "in")
    assembly = torvebom.open(path, unit="in")
    assert assembly.unit == "INCH" and assembly.file_unit == expected["fileUnit"]
    for node, want in zip(assembly.nodes, expected["nodes"]):
        assert node.transform.translation == pytest.approx(want["transform"]["translation"], rel=1e-12, abs=1e-12)


def test_walk_find_and_paths(example_files):
    for path in example_files:
        assembly = torvebom.open(path, keep_missing=True)
        walked = list(assembly.walk())
        # Pre-order: each node comes after its parent, and the walk visits every node once.
        assert sorted(n.index for n in walked) == list(range(len(assembly)))
        seen = set()
        for node in walked:
            assert node.parent is None or node.parent.index in seen
            seen.add(node.index)
            assert assembly.find(node.path) == node
        sub = next((n for n in walked if n.children), None)
        if sub is not None:
            below = list(assembly.walk(sub))
            assert below[0] == sub and all(n.path.startswith(sub.path) for n in below)
    assert assembly.find("no/such/node") is None


def test_transform_is_a_nested_tuple_and_an_array(example_files):
    node = torvebom.open(example_files[0]).nodes[-1]
    transform = node.transform
    assert len(transform) == 3 and all(len(row) == 4 for row in transform)
    assert transform == tuple(tuple(row) for row in transform) == transform.rows
    assert transform == [list(row) for row in transform]
    assert transform.values[9:] == transform.translation
    array = NUMPY.asarray(transform)
    assert array.shape == (3, 4) and array.dtype == NUMPY.float64
    assert array.tolist() == [list(row) for row in transform.rows]
    assert NUMPY.array(memoryview(transform)).tolist() == array.tolist()
    assert transform[-1] == transform[2]
    with pytest.raises(IndexError):
        transform[3]


def test_views_are_made_on_demand(tmp_path):
    # A structure of 20,000 instances: opening it must not make a Python object each.
    assembly = torvebom.Assembly.new("Big")
    root = assembly.root
    for i in range(20000):
        root.add_child(f"P.{i}", "P")
    (tmp_path / "P.prt").touch()
    path = tmp_path / "big.xml"
    assembly.write(path)
    del assembly, root
    before = sys.getallocatedblocks()
    opened = torvebom.open(path)
    grown = sys.getallocatedblocks() - before
    assert len(opened) == 20001
    assert grown < 200, f"open made {grown} Python blocks for 20,001 instances"


def test_views_keep_their_assembly_alive(example_files):
    node = torvebom.open(example_files[0]).nodes[1]
    document = node.document
    assert node.assembly.nodes[1] == node and node.name and document.name
    assert hash(node) == hash(node.assembly.nodes[1])


def test_missing_components_are_kept_and_marked_by_default(example_files, capsys):
    machine = next(p for p in example_files if p.stem == "machine")
    kept = torvebom.open(machine)
    assert kept.keep_missing
    assert {n.name: n.missing for n in kept.nodes if n.missing} == {
        "Encoder.1": "marked missing", "CableGland.1": "file not found"}
    assert capsys.readouterr().err == ""
    dropped = torvebom.open(machine, keep_missing=False)
    assert len(dropped) == len(kept) - 2 and all(n.missing is None for n in dropped.nodes)
    assert capsys.readouterr().err == (
        f"{machine}: 2 of 12 instances dropped: their documents are missing or their files were not found; "
        "without --drop-missing they are kept and marked\n")


def test_identity_attributes_are_read_and_written(tmp_path):
    path = DATA / "reader" / "identity_attributes.xml"
    assembly = torvebom.open(path)
    assert [(n.name, n.pid, n.pname, n.guid) for n in assembly.nodes] == [
        ("Top", "1", "Top assembly", "6f1c-root"), ("A.1", "7", "Alpha", "6f1c-a1"), ("B.1", "", "", "")]
    assert [r.pid for r in assembly.references] == ["99"]
    assembly.write(tmp_path / "again.xml")
    again = torvebom.open(tmp_path / "again.xml")
    # The writer writes GUID, not PID or PName, on Root.
    assert [(n.pid, n.pname, n.guid) for n in again.nodes] == [
        ("", "", "6f1c-root"), ("7", "Alpha", "6f1c-a1"), ("", "", "")]
    assert [r.pid for r in again.references] == ["99"]


def test_small_ones_agree_with_the_host(example_files, ebom, tmp_path):
    machine = next(p for p in example_files if p.stem == "machine")
    assembly = torvebom.open(machine)
    # The root shows the root document, as `ebom show` does.
    assert assembly.root.document is not None
    assert assembly.root.document.name in ebom("show", "-q", machine).stdout.splitlines()[1]
    # diff takes paths as well as assemblies.
    assert torvebom.diff(machine, machine) == []
    assert torvebom.diff(assembly, str(machine)) == []
    # A date parameter reads back as a date; a text that is no date stays text.
    assembly.root.set_property("Release", "Date", datetime.date(2026, 12, 24))
    assembly.write(tmp_path / "dated.xml")
    assert torvebom.open(tmp_path / "dated.xml").root.properties["Release"]["Date"] == datetime.date(2026, 12, 24)


def test_write_keeps_the_missing_components_by_default(example_files, tmp_path, capsys):
    machine = next(p for p in example_files if p.stem == "machine")
    torvebom.open(machine).write(tmp_path / "written.xml")
    assert (tmp_path / "written.xml").read_text(encoding="utf-8").count("<Child ") == 12
    assert "dropped" not in capsys.readouterr().err


@pytest.mark.parametrize("name, error", [
    ("entity_bomb.xml", "refused: entity expansion beyond the safe limit (line 21, column 1)"),
    ("namespaced_root.xml", "not an E-BOM file: the E-BOM element is in a namespace (ns0); E-BOM files use none"),
])
def test_refusals_in_a_users_words(name, error):
    with pytest.raises(torvebom.Error, match=re.escape(error)):
        torvebom.open(DATA / "reader" / name)


def test_an_external_entity_is_said_not_read():
    messages = torvebom.open(DATA / "reader" / "external_entity.xml").messages
    assert 'warning: external entity "secret.txt" not read (line 14, column 5)' in messages
