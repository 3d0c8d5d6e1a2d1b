"""Assembly.check gives the findings of `ebom check`."""
import json

import pytest

import torvebom
from conftest import EXAMPLE_FILES


@pytest.mark.parametrize("keep_missing", [False, True])
@pytest.mark.parametrize("path", EXAMPLE_FILES, ids=lambda p: p.name)
def test_findings_match_ebom_check(path, keep_missing, ebom):
    options = ["--keep-missing"] if keep_missing else ["--drop-missing"]
    host = json.loads(ebom("check", "-q", "--format", "json", *options, path, check=False).stdout)
    assembly = torvebom.open(path, keep_missing=keep_missing)
    findings = assembly.check()
    assert [(f.code, f.severity, f.path, f.document, f.text) for f in findings] == [
        (f["code"], f["severity"], f["path"], f["document"] or "", f["text"]) for f in host["findings"]]
    for finding in findings:
        # Nodes only for a reading that kept what the check talks about.
        assert finding.node is None or (keep_missing and finding.node.path == finding.path)


def test_search_paths(tmp_path, example_files):
    machine = next(p for p in example_files if p.stem == "machine")
    (tmp_path / "cable_gland_m20.prt").touch()
    texts = [f.text for f in torvebom.open(machine).check(search_paths=[tmp_path]) if f.code == "L104"]
    assert texts and str(tmp_path / "cable_gland_m20.prt") in texts[0]
    with pytest.raises(TypeError):
        torvebom.open(machine).check(search_paths=str(tmp_path))

