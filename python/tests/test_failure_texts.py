"""The host and the module on the same bad files: the same failure kind, the same sentence."""
import pathlib

import pytest

import torvebom

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data"

# name, how the file is made (bytes, "/" a folder, None no file, a Path a fixture), kind, exception
CASES = [
    ("empty.xml", b"", "empty", torvebom.ParseError),
    ("not_xml.xml", b'Root part list\nUnit="INCH"\n', "not-well-formed", torvebom.ParseError),
    ("no_ebom.xml", b"<?xml version='1.0'?>\n<html><body/></html>\n", "not-ebom", torvebom.Error),
    ("encoding.xml", b'<?xml version="1.0" encoding="EBCDIC-XYZ"?>\n<E-BOM/>\n', "not-well-formed",
     torvebom.ParseError),
    ("truncated.xml", DATA / "reader" / "truncated.xml", "truncated", torvebom.ParseError),
    ("folder.xml", "/", "folder", IsADirectoryError),
    ("missing.xml", None, "system", FileNotFoundError),
    ("hostile.xml", DATA / "hostile" / "entity_expansion_bomb.xml", "truncated", torvebom.ParseError),
]


@pytest.mark.parametrize("name, made, kind, error", CASES, ids=[c[0] for c in CASES])
def test_host_and_module_say_the_same(tmp_path, ebom, name, made, kind, error):
    path = tmp_path / name
    if made == "/":
        path.mkdir()
    elif isinstance(made, pathlib.Path):
        path.write_bytes(made.read_bytes())
    elif made is not None:
        path.write_bytes(made)
    host = ebom("show", path, check=False)
    assert host.returncode == 2
    host_sentence = host.stderr.splitlines()[-1]
    assert host_sentence.startswith("ebom: ")
    with pytest.raises(error) as raised:
        torvebom.open(path)
    assert raised.value.kind == kind
    assert raised.value.sentence == host_sentence[len("ebom: "):]
    assert str(path) in raised.value.sentence
