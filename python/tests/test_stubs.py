"""The stubs name what the module has, and every public name has a docstring."""
import ast
import inspect
import pathlib

import torvebom

STUBS = pathlib.Path(__file__).resolve().parents[1] / "torvebom.pyi"


def public(names):
    return {name for name in names if not name.startswith("_")}


def stub_classes():
    tree = ast.parse(STUBS.read_text())
    classes = {}
    functions = set()
    for item in tree.body:
        if isinstance(item, ast.ClassDef):
            members = set()
            for member in item.body:
                if isinstance(member, ast.FunctionDef):
                    members.add(member.name)
                elif isinstance(member, ast.AnnAssign):
                    members.add(member.target.id)
            classes[item.name] = members
        elif isinstance(item, ast.FunctionDef):
            functions.add(item.name)
    return classes, functions


def test_stubs_match_the_module():
    classes, functions = stub_classes()
    runtime = public(vars(torvebom))
    assert runtime - {"__version__"} == public(classes) | functions
    for name, members in classes.items():
        cls = getattr(torvebom, name)
        if issubclass(cls, Exception):
            continue
        assert public(vars(cls)) == public(members), name


def test_every_public_name_has_a_docstring():
    assert torvebom.__doc__
    undocumented = []
    for name in public(vars(torvebom)) - {"__version__"}:
        item = getattr(torvebom, name)
        if not inspect.getdoc(item):
            undocumented.append(name)
        if inspect.isclass(item) and not issubclass(item, Exception):
            for member in public(vars(item)):
                attribute = getattr(item, member)
                if not (inspect.getdoc(attribute) or "").strip():
                    undocumented.append(f"{name}.{member}")
    assert not undocumented
