"""BOM views, where-used and the diff, as the quantity engine computes them."""
import json
import sys

import pytest

import torvebom
from conftest import EXAMPLE_FILES

pandas = pytest.importorskip("pandas", reason="pandas (Debian python3-pandas) is installed by scripts/setup.sh")


@pytest.fixture(scope="module")
def machine():
    from conftest import EXAMPLES
    return torvebom.open(EXAMPLES / "machine" / "machine.xml", keep_missing=True)


def table(rows, *keys):
    return [tuple(row[key] for key in keys) for row in rows]


HOST_CASES = [(path, ["--view", view]) for path in EXAMPLE_FILES for view in ("indented", "flat", "consolidated")] + [
    (path, ["--view", "indented", "--sum", "Material.Mass_kg"]) for path in EXAMPLE_FILES if path.stem == "machine"]


@pytest.mark.parametrize("path, options", HOST_CASES, ids=lambda c: c.name if hasattr(c, "name") else "-".join(c[1::2]))
def test_views_match_ebom_bom(path, options, ebom):
    host = json.loads(ebom("bom", "-q", "--keep-missing", "--format", "json", *options, path).stdout)
    assembly = torvebom.open(path, keep_missing=True)
    sums = options[3:4]
    rows = assembly.bom(view=options[1], sums=sums)
    titles = [column["title"] for column in host["columns"]]
    assert all(list(row) == titles for row in rows)
    assert [list(row.values()) for row in rows] == host["rows"]
    frame = assembly.bom_frame(view=options[1], sums=sums)
    assert {k: frame.attrs[k] for k in host["metadata"]} == host["metadata"]
    if sums:
        assert frame.attrs["roll_ups"][0]["total"] == host["rollUps"][0]["total"]
        assert frame.attrs["roll_ups"][0]["lacking"] == [item["path"] for item in host["rollUps"][0]["lacking"]]


def test_flat_view(machine):
    rows = machine.bom()
    assert table(rows, "Document", "Quantity", "Status") == [
        ("Motor", 1, ""), ("Housing", 1, ""), ("Shaft", 1, ""), ("Bearing6205", 2, ""), ("Cover", 1, ""),
        ("SightGlass", 1, ""), ("Guard", 1, ""), ("Encoder", 1, "missing"), ("CableGland", 1, "missing")]
    assert [row["Item"] for row in rows] == [str(i) for i in range(1, 10)]  # item numbers are text


@pytest.mark.parametrize("options, present, absent", [
    ({}, {"Guard", "Encoder"}, {"Sensor"}),
    ({"include_suppressed": True}, {"Sensor"}, set()),
    ({"include_hidden": False}, set(), {"Guard"}),
    ({"include_missing": False}, set(), {"Encoder"}),
])
def test_inclusion_rules(machine, options, present, absent):
    documents = {row["Document"] for row in machine.bom(view="flat", **options)}
    assert present <= documents and not absent & documents


def test_single_level_and_columns(machine):
    rows = machine.bom(view="single-level", path="Drive Unit/Gearbox.1", columns=["document", "quantity", "Material.Mass_kg"])
    assert list(rows[0]) == ["Document", "Quantity", "Material.Mass_kg"]
    assert ("Bearing6205", 2, None) in table(rows, "Document", "Quantity", "Material.Mass_kg")
    assert ("Housing", 1, 7.4) in table(rows, "Document", "Quantity", "Material.Mass_kg")


def test_frame_with_a_roll_up(machine):
    frame = machine.bom_frame(view="indented", sums=["Material.Mass_kg"])
    assert list(frame.columns)[-1] == "Material.Mass_kg total"
    assert frame.shape[0] == len(machine.bom(view="indented"))
    (roll_up,) = frame.attrs["roll_ups"]
    assert roll_up["total"] == pytest.approx(8.65)
    assert "Drive Unit/Motor.1" in roll_up["lacking"]
    assert frame.attrs["view"] == "indented" and frame.attrs["suppressed"] == "left out"
    flat = machine.bom_frame()
    assert flat.to_dict("records") == machine.bom()
    assert flat["Quantity"].dtype.kind == "i"


@pytest.mark.parametrize("options, message", [
    ({"view": "tree"}, "tree"),
    ({"columns": ["colour_of_money"]}, "colour_of_money"),
    ({"columns": ["NoSuchSet.Param"]}, "NoSuchSet.Param"),
    ({"sums": ["Material.NoMass"]}, "Material.NoMass"),
    ({"view": "single-level", "path": "Drive Unit/Nothing"}, "Drive Unit/Nothing"),
    ({"unit": "cubit"}, "cubit"),
])
def test_bad_requests(machine, options, message):
    with pytest.raises(ValueError, match=message):
        machine.bom(**options)


def test_frame_without_pandas(machine, monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError, match="python3-pandas"):
        machine.bom_frame()


def test_where_used(machine):
    used = machine.where_used("Bearing6205")
    assert used["total"] == 2 and [u["path"] for u in used["uses"]] == [
        "Drive Unit/Gearbox.1/Bearing.1", "Drive Unit/Gearbox.1/Bearing.2"]
    assert used["uses"][0]["node"] == machine.find("Drive Unit/Gearbox.1/Bearing.1")
    assert [d.name for d in used["documents"]] == ["Bearing6205"]
    by_file, nothing = machine.where_used(["bearing_6205.prt", "no-such-part"])
    assert by_file["total"] == 2 and nothing["uses"] == [] and nothing["total"] == 0


def test_diff(machine, tmp_path):
    assert torvebom.diff(machine, machine) == []
    edited = torvebom.open(machine.path, keep_missing=True)
    motor = edited.find("Drive Unit/Motor.1")
    rows = [list(row) for row in motor.transform]
    rows[0][3] += 1e-12  # within the default tolerance
    motor.transform = rows
    assert torvebom.diff(machine, edited) == []
    rows[1][3] += 5.0
    motor.transform = rows
    motor.set_property("Installation", "FixingTorque_Nm", 30)
    path = tmp_path / "revision.xml"
    edited.write(path)
    revised = torvebom.open(path, keep_missing=True)
    changes = torvebom.diff(machine, revised)
    assert sorted((c.kind, c.path) for c in changes) == [
        ("property", "Drive Unit/Motor.1"), ("transform", "Drive Unit/Motor.1")]
    (prop,) = [c for c in changes if c.kind == "property"]
    assert (prop.detail, prop.before, prop.after) == ("Installation.FixingTorque_Nm", "25", "30")
    assert torvebom.diff(machine, torvebom.open(machine.path, keep_missing=False), bom=True)[0].kind == "removed"


@pytest.mark.parametrize("bom", [False, True], ids=["structure", "quantities"])
@pytest.mark.parametrize("a, b", [(a, b) for a in EXAMPLE_FILES for b in EXAMPLE_FILES],
                         ids=lambda p: p.stem)
def test_diff_matches_ebom_diff(a, b, bom, ebom):
    host = json.loads(ebom("diff", "-q", "--format", "json", *(["--bom"] if bom else []), a, b, check=False).stdout)
    changes = torvebom.diff(torvebom.open(a), torvebom.open(b), bom=bom)
    if not bom:
        # The change report compares B in A's unit and says so in a note, not as a change.
        assert any("lengths are compared in" in note for note in host["notes"]) == any(c.kind == "unit" for c in changes)
        changes = [c for c in changes if c.kind != "unit"]
    assert [(c.kind, c.path, c.from_path, c.detail, c.before, c.after) for c in changes] == [
        (c["kind"], c["path"], c.get("fromPath", ""), c.get("detail", ""), c["before"], c["after"]) for c in host["changes"]]
    assert host["same"] == (changes == [])


def test_where_used_matches_ebom_where_used(machine, ebom):
    parts = ["Bearing6205", "bearing_6205.prt", "Motor", "Encoder"]
    host = json.loads(ebom("where-used", "-q", "--format", "json", "--keep-missing", machine.path, *parts).stdout)
    for used, want in zip(machine.where_used(parts), host["parts"], strict=True):
        assert (used["part"], used["total"], used["totals"]) == (want["part"], want["total"], want["totals"])
        assert [d.file for d in used["documents"]] == [d["file"] for d in want["documents"]]
        assert [(u["path"], u["quantity"], u["missing"]) for u in used["uses"]] == [
            (u["path"], u["quantity"], u["missing"]) for u in want["uses"]]
