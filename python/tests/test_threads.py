"""Files read on a thread pool give what they give one after the other."""
from concurrent.futures import ThreadPoolExecutor

import torvebom


def summary(path, keep_missing):
    assembly = torvebom.open(path, keep_missing=keep_missing)
    return [(n.path, n.document.file if n.document else None, n.transform.values) for n in assembly.walk()]


def test_thread_pool_matches_sequential(example_files, built, tmp_path):
    big = tmp_path / "built.xml"
    built.write(big)
    files = [*example_files, big][:4]
    # Both settings of the missing-components option, which the library keeps per process.
    jobs = [(path, keep) for path in files for keep in (False, True)] * 3
    sequential = [summary(path, keep) for path, keep in jobs]
    with ThreadPoolExecutor(max_workers=4) as pool:
        parallel = list(pool.map(lambda job: summary(*job), jobs))
    assert parallel == sequential
    assert any(a != b for a, b in zip(sequential[0::2], sequential[1::2])), "no example differs with keep_missing"


def test_edits_wait_for_a_check_on_another_thread():
    # check() reads the tree without the interpreter lock: an edit meanwhile would
    # reallocate the nodes under it. The edit is refused instead, and the check ends.
    import threading

    assembly = torvebom.Assembly.new("Top", unit="mm")
    root = assembly.root
    for i in range(20000):
        root.add_child(f"P.{i}", "Part", file="part.prt")
    results = []
    checker = threading.Thread(target=lambda: results.append(len(assembly.check())))
    refused = 0
    checker.start()
    while checker.is_alive():
        try:
            root.add_child("Late", "Part", file="part.prt")
        except RuntimeError as error:
            assert "being written or checked on another thread" in str(error)
            refused += 1
    checker.join()
    assert results and results[0] >= 0
    assert refused > 0, "the check ended before any edit was tried"
