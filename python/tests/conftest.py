"""Shared fixtures: the ebom host and the examples that the module is compared with."""
import json
import os
import pathlib
import subprocess

import pytest

import torvebom

EXAMPLES = pathlib.Path(os.environ.get("TORVEBOM_EXAMPLES", pathlib.Path(__file__).resolve().parents[2] / "examples"))
EXAMPLE_FILES = sorted(EXAMPLES.glob("*/*.xml"))
DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"


def _ebom_path():
    path = os.environ.get("TORVEBOM_EBOM")
    if not path or not os.access(path, os.X_OK):
        pytest.fail(f"the ebom host is needed to compare with (TORVEBOM_EBOM={path!r}); run the tests through ctest")
    return path


@pytest.fixture(scope="session")
def ebom():
    """Runs the ebom host; answers the completed process (stdout as text)."""
    path = _ebom_path()

    def run(*args, check=True):
        return subprocess.run([path, *map(str, args)], capture_output=True, text=True, check=check)

    return run


@pytest.fixture(scope="session")
def ebom_json(ebom):
    """The model as `ebom json` prints it."""

    def read(path, *options):
        return json.loads(ebom("json", "-q", *options, path).stdout)

    return read


@pytest.fixture(scope="session")
def example_files():
    if not EXAMPLE_FILES:
        pytest.fail(f"no example files found under {EXAMPLES}")
    return EXAMPLE_FILES


def make_parts(folder, assembly):
    """Empty part files for every document of a built assembly, so that reading the
    written file finds them."""
    for document in assembly.documents:
        if document.role != "root":
            target = pathlib.Path(folder) / document.file
            target.parent.mkdir(parents=True, exist_ok=True)
            target.touch()


@pytest.fixture
def built(tmp_path):
    """A small structure made in Python: a frame with two bolts and a sub-assembly."""
    assembly = torvebom.Assembly.new("Frame", unit="mm")
    root = assembly.root
    root.add_child("Bolt.1", "Bolt", transform=((1, 0, 0, 10), (0, 1, 0, 0), (0, 0, 1, 0)), file="parts/bolt.prt")
    root.add_child("Bolt.2", "Bolt", transform=[1, 0, 0, 0, 1, 0, 0, 0, 1, 20, 0, 0])
    arm = root.add_child("Arm.1", "Arm", file="assemblies/arm.asm")
    pin = arm.add_child("Pin.1", "Pin", file="parts/pin.prt")
    pin.colour = "#FF8000"
    pin.transparency = "#40"
    pin.layer = 7
    pin.visible = False
    pin.configuration = "long"
    pin.set_property("Material", "Mass_kg", 0.25)
    pin.set_property("Material", "Grade", "8.8")
    pin.set_property("Material", "Count", 3)
    pin.set_property("Material", "Coated", True)
    make_parts(tmp_path, assembly)
    return assembly
