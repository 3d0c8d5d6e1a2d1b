"""The BOM tables of ebom read back as their users read them: pandas with its defaults,
openpyxl, and a headless spreadsheet; the multi-level view multiplied out against the
flat view on every example and the BOM fixtures."""
import io
import os
import pathlib
import shutil
import subprocess
import tempfile
from collections import defaultdict

import pandas
import pytest

from conftest import EXAMPLE_FILES

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" / "bom"
FILES = [*EXAMPLE_FILES, DATA / "press.xml", DATA / "cart.xml"]


def csv(ebom, *args):
    return ebom("bom", "--keep-missing", "--format", "csv", *args).stdout


def test_pandas_reads_the_header_in_row_1_and_item_as_text(ebom):
    text = csv(ebom, "--view", "indented", "--columns", "item,document,quantity", DATA / "cart.xml")
    frame = pandas.read_csv(io.StringIO(text), dtype={"Item": str})
    assert list(frame.columns) == ["Item", "Document", "Quantity"]
    assert frame["Item"].tolist()[:3] == ["0", "1", "1.1"]
    flat = pandas.read_csv(io.StringIO(csv(ebom, "--view", "flat", DATA / "cart.xml")))
    assert flat["Quantity"].tolist() == [14, 5, 6, 3, 0, 6]
    assert flat["UoM"].tolist() == ["EA", "m", "EA", "EA", "EA", "EA"]


@pytest.mark.parametrize("path", FILES, ids=lambda p: p.name)
def test_multi_level_multiplied_out_gives_the_flat_quantities(ebom, path):
    flat = pandas.read_csv(io.StringIO(csv(ebom, "--view", "flat", "--columns", "document,uom,quantity", path)),
                           keep_default_na=False)
    multi = pandas.read_csv(io.StringIO(csv(ebom, "--view", "multi-level", "--columns",
                                            "level,parent,document,uom,quantity,status", path)), keep_default_na=False)
    # A parent is its document, or "Document (variant N)" where its instances hold other
    # children; a component names its variant in the status. Each sub-assembly's rows
    # are listed once: its total is the sum over the rows that use it.
    def component(row):
        variant = [part.strip() for part in str(row.Status).split(",") if part.strip().startswith("variant ")]
        return f"{row.Document} ({variant[0]})" if variant else row.Document

    edges = [(row.Parent, component(row), row.UoM, float(row[4])) for row in multi.itertuples(index=False)]
    parents = {parent for parent, _, _, _ in edges}
    roots = parents - {child for _, child, _, _ in edges}
    total = defaultdict(float, {root: 1.0 for root in roots})
    order = []
    while len(order) < len(parents):  # parents in an order where each follows its users
        ready = [p for p in parents if p not in order and all(par in order for par, c, _, _ in edges if c == p)]
        assert ready, "the multi-level rows make a cycle"
        order += ready
    leaves = defaultdict(float)
    for parent in order:
        for par, child, uom, quantity in edges:
            if par != parent:
                continue
            total[child] += total[parent] * quantity
            if child not in parents:
                leaves[(child, uom)] += total[parent] * quantity
    expected = {(row.Document, row.UoM): float(row.Quantity) for row in flat.itertuples(index=False)}
    assert dict(leaves) == expected


def test_workbook_styles_outline_totals_and_texts(ebom, tmp_path):
    try:
        import openpyxl
    except ImportError:
        pytest.fail("openpyxl (python3-openpyxl, installed by scripts/setup.sh) is needed to read the workbook back")
    out = tmp_path / "cart.xlsx"
    ebom("bom", "--keep-missing", "--view", "multi-level", "--format", "xlsx", "-o", out, DATA / "cart.xml")
    book = openpyxl.load_workbook(out)
    sheet = book["BOM"]
    assert sheet.freeze_panes == "A2"
    assert sheet["A1"].font.b
    assert sheet.auto_filter.ref == "A1:J8"
    assert [sheet.row_dimensions[r].outline_level for r in range(2, 6)] == [0, 1, 1, 1]
    assert sheet["E3"].value == "=1+1"  # a text cell, kept as it is
    assert sheet["E3"].data_type == "s"
    assert sheet["E3"].quotePrefix  # the quote-prefix style, not a quote in the value
    assert not sheet["E4"].quotePrefix  # "CB-7" needs no guard
    # The format's escape of a literal "_x000D_"; openpyxl leaves it as stored, the
    # spreadsheet below reads it back literally.
    assert sheet["G3"].value == "@SUM(A1) _x005F_x000D_ literal"
    assert sheet["B2"].value == "1" and sheet["B3"].value == "1.1"
    assert sheet["A9"].value == "Total"
    about = [row[0] for row in book["About"].iter_rows(values_only=True)]
    assert "view" in about and "quantity" in about
    flat = tmp_path / "flat.xlsx"
    ebom("bom", "--keep-missing", "--view", "flat", "--format", "xlsx", "--columns", "document,quantity,Purchasing.Supplier",
         "-o", flat, DATA / "cart.xml")
    sheet = openpyxl.load_workbook(flat)["BOM"]
    assert sheet["C2"].value == "(2 values)"
    assert sheet["C2"].comment.text == "Nordwerk: 2\nAcme: 1"


@pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""),
                    reason="left out under the sanitizers (the spreadsheet would run with them preloaded); "
                           "the default preset runs it")
def test_a_headless_spreadsheet_reads_the_workbook(ebom, tmp_path):
    soffice = shutil.which("soffice")
    if soffice is None:
        pytest.fail("soffice (libreoffice-calc-nogui, installed by scripts/setup.sh) is needed to read the workbook")
    book = tmp_path / "cart.xlsx"
    ebom("bom", "--keep-missing", "--view", "flat", "--format", "xlsx", "-o", book, DATA / "cart.xml")
    home = pathlib.Path(tempfile.mkdtemp(dir=tmp_path))
    env = {key: value for key, value in os.environ.items() if key not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
    env["HOME"] = str(home)
    subprocess.run([soffice, f"-env:UserInstallation=file://{home}/profile", "--headless", "--convert-to", "csv",
                    "--outdir", str(tmp_path), str(book)], check=True, capture_output=True, env=env, timeout=120)
    rows = (tmp_path / "cart.csv").read_text(encoding="utf-8").splitlines()
    assert rows[0].startswith("Item,Part number,Document")
    assert rows[1].startswith("1,=1+1,Screw,@SUM(A1) _x000D_ literal,A,")


@pytest.fixture(scope="module")
def cart():
    import torvebom
    return torvebom.open(DATA / "cart.xml", keep_missing=True)


def test_frame_columns_are_typed_and_differing_values_are_listed(cart):
    frame = cart.bom_frame(columns=["item", "document", "quantity", "uom", "Purchasing.Supplier"])
    assert str(frame["Item"].dtype) == "string"
    assert frame["Item"].tolist() == ["1", "2", "3", "4", "5", "6"]
    assert frame["Quantity"].dtype.kind == "i"  # whole numbers, one number type
    assert frame["Quantity"].tolist() == [14, 5, 6, 3, 0, 6]
    assert frame["Purchasing.Supplier"][0] == [("Nordwerk", 2), ("Acme", 1)]
    codes = [finding["code"] for finding in frame.attrs["findings"]]
    assert codes.count("quantity-not-a-count") == 3 and "two-units-of-measure" in codes


def test_roles_by_name_split_by_and_list_columns(cart):
    rows = cart.bom(columns=["part-number", "quantity"], roles={"part_number": "Catalogue.Rev", "quantity": None})
    assert [(row["Part number"], row["Quantity"]) for row in rows][:2] == [("A", 3), (None, 1)]  # Cable.1 in m apart
    split = cart.bom(columns=["document", "quantity"], split_by="Purchasing.Supplier")
    assert [(row["Document"], row["Quantity"], row["Purchasing.Supplier"]) for row in split][:2] == [
        ("Screw", 10, "Nordwerk"), ("Screw", 4, "Acme")]
    multi = cart.bom(view="multi-level", columns=["parent", "document", "quantity"])
    assert multi[1] == {"Parent": "Frame", "Document": "Screw", "Quantity per parent": 7}
    columns = {column["name"]: column for column in cart.list_columns()}
    assert columns["Engineering.Quantity"] == {"name": "Engineering.Quantity", "instances": 10, "documents": 0,
                                               "value_types": ["text", "integer", "real"]}
    with pytest.raises(ValueError, match="colour"):
        cart.bom(roles={"colour": "Catalogue.Rev"})
    with pytest.raises(ValueError, match="did you mean Catalogue.PartNumber"):
        cart.bom(roles={"part_number": "Catalogue.PartNo"})
