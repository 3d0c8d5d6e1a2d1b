"""Pickling: an Assembly as its path and options, reopened on load."""
import pickle

import pytest

import torvebom


def test_round_trip(example_files, tmp_path, monkeypatch):
    assembly = torvebom.open(example_files[0], keep_missing=True, unit="cm")
    data = pickle.dumps(assembly)
    monkeypatch.chdir(tmp_path)  # the path is kept absolute
    again = pickle.loads(data)
    assert (again.unit, again.keep_missing, len(again)) == ("CENTIMETER", True, len(assembly))
    assert [n.transform for n in again.walk()] == [n.transform for n in assembly.walk()]
    assert pickle.loads(pickle.dumps(assembly.nodes[1].transform)) == assembly.nodes[1].transform


def test_built_assembly_does_not_pickle(built):
    with pytest.raises(pickle.PicklingError, match="write"):
        pickle.dumps(built)
