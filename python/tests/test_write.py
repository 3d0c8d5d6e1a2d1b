"""Assembly.write and the builder: files the host reads back as they were made."""
import os
import pathlib
import warnings

import pytest

import torvebom
from conftest import EXAMPLE_FILES


@pytest.mark.parametrize("path", EXAMPLE_FILES, ids=lambda p: p.name)
def test_write_gives_the_bytes_of_ebom_convert(path, tmp_path, ebom):
    converted = tmp_path / "converted.xml"
    ebom("convert", "-q", "--keep-missing", "--keep-paths", path, converted)
    written = tmp_path / "written.xml"
    torvebom.open(path, keep_missing=True).write(written)
    assert written.read_bytes() == converted.read_bytes()


def test_built_structure_reads_back(built, tmp_path, ebom_json):
    path = tmp_path / "frame.xml"
    built.write(str(path))
    model = ebom_json(path)
    names = [n["name"] for n in model["nodes"]]
    assert names == ["Frame", "Bolt.1", "Bolt.2", "Arm.1", "Pin.1"]
    pin = model["nodes"][4]
    assert pin["color"]["rgb"] == "#FF8000" and pin["color"]["transparency"] == "#40"
    assert (pin["layer"], pin["visible"], pin["configName"]) == (7, False, "long")
    assert model["nodes"][1]["transform"]["translation"] == [10, 0, 0]
    assert model["nodes"][2]["transform"]["translation"] == [20, 0, 0]
    assert [p["valueType"] for p in pin["propertySets"][0]["params"]] == [3, 1, 2, 4]
    assert model["documents"][model["nodes"][1]["document"]]["filePath"] == "parts/bolt.prt"

    again = torvebom.open(path)
    assert [n.path for n in again.walk()] == [n.path for n in built.walk()]
    assert again.find("Frame/Arm.1/Pin.1").properties == {
        "Material": {"Mass_kg": 0.25, "Grade": "8.8", "Count": 3, "Coated": True}}
    assert again.nodes[1].document == again.nodes[2].document


def test_every_colour_and_transparency_byte_reads_back(tmp_path):
    # The builder takes colours as text only, so every component stays within 0 to 1,
    # which the writer writes exactly.
    assembly = torvebom.Assembly.new("Palette", unit="mm")
    for k in range(256):
        child = assembly.root.add_child(f"C.{k}")
        child.colour = f"#{k:02X}{255 - k:02X}{(k * 7) % 256:02X}"
        child.transparency = f"#{k:02X}"
    path = tmp_path / "palette.xml"
    assembly.write(path)
    again = torvebom.open(path)
    assert [(n.colour, n.transparency) for n in again.root.children] == [
        (n.colour, n.transparency) for n in assembly.root.children]
    # The reader keeps red, green and blue in single precision.
    for read, made in zip(again.root.children, assembly.root.children):
        assert read.rgba == pytest.approx(made.rgba, abs=1e-7)


def test_edit_an_opened_file(tmp_path, example_files):
    assembly = torvebom.open(example_files[0], keep_missing=True)
    node = assembly.nodes[1]
    node.name = "Renamed"
    node.transform = ((1, 0, 0, 1.5), (0, 1, 0, 2.5), (0, 0, 1, 3.5))
    node.set_property("Review", "Approved", False)
    path = tmp_path / "edited.xml"
    assembly.write(path)
    read = torvebom.open(path, keep_missing=True)
    assert read.nodes[1].name == "Renamed"
    assert read.nodes[1].transform.translation == (1.5, 2.5, 3.5)
    assert read.nodes[1].properties["Review"] == {"Approved": False}


@pytest.mark.parametrize("value, message", [
    ("red", "colour"),
    ("#12345", "colour"),
])
def test_bad_colour(built, value, message):
    with pytest.raises(ValueError, match=message):
        built.root.colour = value


@pytest.mark.parametrize("transform", [((1, 0, 0),), (1, 2, 3), "identity", [[1, 0, 0, 0]] * 2 + [[1, 0]]])
def test_bad_transform(built, transform):
    with pytest.raises((ValueError, TypeError)):
        built.root.transform = transform


def test_failed_write_leaves_no_file(built, tmp_path):
    with pytest.raises(FileNotFoundError):
        built.write(tmp_path / "no" / "such" / "folder" / "out.xml")
    with pytest.raises(IsADirectoryError):
        built.write(tmp_path)
    assert sorted(os.listdir(tmp_path)) == ["assemblies", "parts"]


def test_refuses_an_output_that_is_no_regular_file(built):
    # A device would be written in place, not replaced; the module refuses it.
    with pytest.raises(torvebom.Error, match="it is not a regular file"):
        built.write("/dev/null")


def test_failed_write_keeps_the_old_file(built, tmp_path):
    target = tmp_path / "out.xml"
    target.write_text("old")
    (tmp_path / "dir.xml").mkdir()
    built.write(target)
    assert target.read_text().startswith("<?xml")
    with pytest.raises(IsADirectoryError):
        built.write(tmp_path / "dir.xml")
    assert not [name for name in os.listdir(tmp_path) if name.startswith(".")]


def test_refuses_to_write_over_its_own_input_unless_asked(tmp_path, example_files):
    source = tmp_path / "machine.xml"
    source.write_bytes(pathlib.Path(example_files[0]).read_bytes())
    before = source.read_bytes()
    assembly = torvebom.open(source)
    with pytest.raises(ValueError, match="it is the file this assembly was read from"):
        assembly.write(source)
    with pytest.raises(ValueError):
        assembly.write(tmp_path / "." / "machine.xml")
    assert source.read_bytes() == before
    assert not [name for name in os.listdir(tmp_path) if name.startswith(".")]
    assembly.write(source, overwrite=True)
    assert torvebom.open(source, keep_missing=True).root.name == assembly.root.name
@pytest.mark.parametrize("extension", [".glb", ".gltf"])
@pytest.mark.parametrize("path", EXAMPLE_FILES, ids=lambda p: p.name)
def test_write_scene_gives_the_bytes_of_ebom_convert(path, extension, tmp_path, ebom):
    converted = tmp_path / ("converted" + extension)
    ebom("convert", "-q", "--keep-missing", "--keep-paths", path, converted)
    written = tmp_path / ("written" + extension)
    with warnings.catch_warnings(record=True):
        warnings.simplefilter("always")
        torvebom.open(path, keep_missing=True).write(written)
    assert written.read_bytes() == converted.read_bytes()


def test_write_scene_warns_what_it_leaves_out(built, tmp_path):
    with pytest.warns(UserWarning, match="placed documents have no geometry"):
        built.write(tmp_path / "frame.glb")
    assert (tmp_path / "frame.glb").read_bytes()[:4] == b"glTF"
