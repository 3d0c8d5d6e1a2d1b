"""The module on hostile files: every file opens or raises torvebom.Error or OSError, and what
opens gives its BOM, its checks and a file written elsewhere; deep and wide structures
are generated here."""
import os
import pathlib

import pytest

import torvebom

HOSTILE = pathlib.Path(__file__).resolve().parents[2] / "tests" / "data" / "hostile"


def generated(tmp_path):
    head = ('<E-BOM>\n<Document Name="Top" Identifier="top" FilePath="top.asm">\n<Structure>\n'
            '<Root Name="Top" Identifier="Top" Unit="MILLIMETER">\n')
    tail = "\n</Root>\n</Structure>\n</Document>\n</E-BOM>\n"
    files = {
        "deep.xml": head + '<Child Name="N">' * 50000 + "</Child>" * 50000 + tail,
        "wide.xml": head + '<Child Name="S"/>\n' * 50000 + tail,
        "long_name.xml": head + '<Child Name="' + "n" * (8 << 20) + '"/>' + tail,
        "truncated.xml": (head + '<Child Name="A"/>' * 10)[:-7],
        "empty.xml": "",
        "not_xml.xml": "\x00\xff" * 100,
    }
    paths = []
    for name, text in files.items():
        path = tmp_path / name
        path.write_text(text, encoding="latin-1" if name == "not_xml.xml" else "utf-8")
        paths.append(path)
    return paths


def test_every_hostile_file_opens_or_raises_a_clear_error(tmp_path):
    files = sorted(HOSTILE.glob("*.xml")) + generated(tmp_path)
    assert len(files) > 10
    opened = 0
    for path in files:
        for keep in (False, True):
            try:
                assembly = torvebom.open(path, keep_missing=keep)
            except (torvebom.Error, OSError) as error:  # ParseError, or a refusal
                assert str(error), path
                continue
            opened += 1
            rows = assembly.bom(view="flat")
            assert rows is not None
            assembly.bom(view="indented")
            assembly.check()
            if assembly.root is not None:
                assert assembly.find(assembly.root.path) == assembly.root
                target = tmp_path / "out" / (path.stem + "-written.xml")
                target.parent.mkdir(exist_ok=True)
                assembly.write(target)
                again = torvebom.open(target, keep_missing=True)
                assert again.root.name == assembly.root.name
    assert opened > 0
    assert not [name for name in os.listdir(tmp_path / "out") if name.startswith(".")]


def test_a_write_that_runs_out_of_room_raises_and_keeps_the_old_file(tmp_path):
    # A file size limit plays the full disk: the write fails half-way in a child
    # process, which must raise, name the output, keep the old file and leave no
    # temporary one.
    import subprocess
    import sys
    import textwrap

    target = tmp_path / "out.xml"
    target.write_text("old")
    script = textwrap.dedent(f"""
        import resource, signal, torvebom
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        assembly = torvebom.Assembly.new("Top", unit="mm")
        for i in range(20000):
            assembly.root.add_child(f"Part.{{i}}", "Part", file="part.prt")
        resource.setrlimit(resource.RLIMIT_FSIZE, (64 * 1024, resource.RLIM_INFINITY))
        try:
            assembly.write({str(target)!r})
        except (OSError, torvebom.Error) as error:
            print("refused:", error)
        """)
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("refused: cannot write " + str(target)), done.stdout + done.stderr
    assert ".out.xml." not in done.stdout, done.stdout
    assert target.read_text() == "old"
    assert sorted(os.listdir(tmp_path)) == ["out.xml"]
