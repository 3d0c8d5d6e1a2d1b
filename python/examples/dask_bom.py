"""Reads many E-BOM files on a Dask cluster, one task per file, and gathers one table.

    python3 dask_bom.py tcp://127.0.0.1:8786 vault/*.xml

Each task opens its file on a worker and returns a small summary, so only the results
travel. An Assembly itself pickles as its path and options, so it can be handed to a
task too; the workers then read the file again from the same path.
"""
import collections
import sys

import torvebom


def summarise(path):
    """The instance count and the number of instances of each document file."""
    assembly = torvebom.open(path)
    per_file = collections.Counter(node.document.file for node in assembly.walk() if node.document is not None)
    return {"file": str(path), "instances": len(assembly), "documents": dict(sorted(per_file.items()))}


def run(scheduler, paths):
    """The summaries of `paths`, in their order, computed on the cluster at `scheduler`."""
    from distributed import Client

    with Client(scheduler) as client:
        return client.gather(client.map(summarise, list(paths), pure=False))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: dask_bom.py SCHEDULER FILE...")
    for summary in run(sys.argv[1], sys.argv[2:]):
        print(summary)
