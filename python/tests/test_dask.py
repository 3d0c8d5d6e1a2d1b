"""The Dask example on a real cluster: a scheduler and two workers on 127.0.0.1, started
and stopped by this test."""
import os
import pathlib
import socket
import subprocess
import sys
import time

import pytest

distributed = pytest.importorskip(
    "distributed", reason="Dask (Debian python3-distributed, installed by scripts/setup.sh) is not installed: "
    "the cluster example is NOT tested")

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples"
sys.path.insert(0, str(EXAMPLE))
import dask_bom  # noqa: E402
import torvebom  # noqa: E402


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start(*args, log):
    # The workers import the example's functions by name, as they would a pipeline's module.
    path = os.pathsep.join(filter(None, [str(EXAMPLE), os.environ.get("PYTHONPATH")]))
    return subprocess.Popen([sys.executable, "-m", *args], stdout=log, stderr=subprocess.STDOUT,
                            env=dict(os.environ, PYTHONPATH=path))


@pytest.fixture
def cluster(tmp_path):
    port = free_port()
    address = f"tcp://127.0.0.1:{port}"
    log = open(tmp_path / "cluster.log", "w")
    processes = [start("distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", str(port),
                       "--no-dashboard", "--no-show", log=log)]
    try:
        for _ in range(2):
            processes.append(start("distributed.cli.dask_worker", address, "--host", "127.0.0.1", "--nthreads", "1",
                                   "--no-dashboard", "--no-nanny", "--local-directory", str(tmp_path), log=log))
        client = distributed.Client(address, timeout=60)
        try:
            client.wait_for_workers(2, timeout=60)
        except Exception:
            log.flush()
            pytest.fail("the Dask scheduler and two workers did not start:\n" + (tmp_path / "cluster.log").read_text())
        finally:
            client.close()
        yield address
    finally:
        for process in reversed(processes):
            process.terminate()
        deadline = time.monotonic() + 20
        for process in processes:
            try:
                process.wait(max(0.1, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        log.close()


def test_example_on_two_workers(cluster, example_files):
    paths = [str(path) for path in example_files] * 2
    results = dask_bom.run(cluster, paths)
    assert results == [dask_bom.summarise(path) for path in paths]
    assert results[0]["instances"] > 0


def test_assembly_travels_to_a_worker(cluster, example_files):
    assembly = torvebom.open(example_files[0], unit="m")
    with distributed.Client(cluster) as client:
        counted = client.submit(lambda a: (len(a), a.unit), assembly).result(timeout=60)
    assert counted == (len(assembly), "METER")


