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
