"""Every instance has a path of its own: names holding the path's own characters, names
shared by siblings and unnamed nodes are all found again by their path, in Python and
through `ebom show --path`."""
import pytest

import torvebom

HOSTILE = [
    "DN50/PN16", "Plate 40/20.1", "back\\slash", "end\\", "/", "//", "[3]", "Plate [2]", "", "",
    "DN50/PN16", "Bolt", "Bolt", "Bolt", "a\u2028b", "txt.\u202eexe", "</script>", "=cmd|' /C calc'!A0",
]


def hostile_assembly():
    assembly = torvebom.Assembly.new("Top/Level", unit="mm")
    root = assembly.root
    for i, name in enumerate(HOSTILE):
        child = root.add_child(name, f"D{i}", file=f"p{i}.prt")
        # A chain below each, its names hostile too.
        for depth in range(3):
            child = child.add_child(name or "[0]", f"E{i}.{depth}", file=f"e{i}.prt")
    return assembly


def test_every_node_of_every_example_is_found_by_its_path(example_files):
    for path in example_files:
        for keep in (False, True):
            assembly = torvebom.open(path, keep_missing=keep)
            for node in assembly.walk():
                assert assembly.find(node.path) == node, node.path


def test_hostile_names_have_paths_of_their_own(tmp_path):
    assembly = hostile_assembly()
    paths = [node.path for node in assembly.walk()]
    assert len(set(paths)) == len(paths)
    for node in assembly.walk():
        assert assembly.find(node.path) == node, node.path
    children = {node.path for node in assembly.root.children}
    assert "Top\\/Level/DN50\\/PN16" in children
    assert "Top\\/Level/DN50\\/PN16[10]" in children  # the second of that name
    assert "Top\\/Level/back\\\\slash" in children
    assert "Top\\/Level/\\[3]" in children
    assert "Top\\/Level/[8]" in children and "Top\\/Level/[9]" in children
    assert "Top\\/Level/Bolt[12]" in children and "Top\\/Level/Bolt[13]" in children
    # The same paths after a round trip through a file.
    target = tmp_path / "hostile.xml"
    assembly.write(target)
    again = torvebom.open(target, keep_missing=True)
    assert [node.path for node in again.walk()] == paths
    for node in again.walk():
        assert again.find(node.path) == node


@pytest.mark.parametrize("name", ["DN50/PN16", "back\\slash", "Bolt"])
def test_show_path_finds_the_instance_of_a_hostile_name(tmp_path, ebom, name):
    assembly = hostile_assembly()
    target = tmp_path / "hostile.xml"
    assembly.write(target)
    again = torvebom.open(target, keep_missing=True)
    wanted = [node for node in again.root.children if node.name == name][-1]
    shown = ebom("show", "--keep-missing", "--path", wanted.path, target)
    assert shown.returncode == 0
    assert wanted.identifier in shown.stdout


def test_depth_of_every_node_of_a_deep_chain():
    # A depth is kept per node: reading it for every node of a deep chain costs the
    # chain's length, not its square.
    assembly = torvebom.Assembly.new("Top", unit="mm")
    node = assembly.root
    for _ in range(100000):
        node = node.add_child("N", "Part", file="part.prt")
    assert [n.depth for n in assembly.walk()] == list(range(100001))
    assert node.depth == 100000
    node.add_child("Last", "Part", file="part.prt")
    assert assembly.find(node.path + "/Last").depth == 100001
