"""Every exception type of open() from a small table of bad inputs."""
import pytest

import torvebom

CASES = [
    # name, file content (None: make no file, "/": a folder), exception, message part
    ("missing.xml", None, FileNotFoundError, "No such file"),
    ("folder.xml", "/", IsADirectoryError, ""),
    ("model.txt", "<E-BOM/>", torvebom.Error, ".xml"),
    ("broken.xml", "<E-BOM>\n  <Document Name='a'>\n</E-BOM>", torvebom.ParseError, "not a well-formed E-BOM file"),
    ("empty.xml", "", torvebom.ParseError, ""),
    ("other.xml", "<?xml version='1.0'?>\n<html><body/></html>", torvebom.Error, ""),
]


@pytest.mark.parametrize("name, content, error, message", CASES, ids=[c[0] for c in CASES])
def test_open_raises(tmp_path, name, content, error, message):
    path = tmp_path / name
    if content == "/":
        path.mkdir()
    elif content is not None:
        path.write_text(content)
    with pytest.raises(error, match=message) as raised:
        torvebom.open(path)
    if isinstance(raised.value, OSError):
        assert raised.value.filename == str(path)
    assert isinstance(raised.value, (OSError, torvebom.Error))


def test_parse_error_says_where(tmp_path):
    path = tmp_path / "broken.xml"
    path.write_text("<E-BOM>\n  <Document Name='a'>\n</E-BOM>\n")
    with pytest.raises(torvebom.ParseError) as raised:
        torvebom.open(path)
    assert (raised.value.line, raised.value.column) == (3, 3)
    assert raised.value.file == str(path)
    assert issubclass(torvebom.ParseError, torvebom.Error) and issubclass(torvebom.Error, Exception)


def test_bad_arguments(example_files):
    with pytest.raises(ValueError, match="unit"):
        torvebom.open(example_files[0], unit="furlong")
    with pytest.raises(TypeError):
        torvebom.open(42)
    with pytest.raises(ValueError, match="unit"):
        torvebom.Assembly.new("A", unit="cubit")
