# SPDX-License-Identifier: MIT
"""The GIL is released while the core works: calls from threads overlap."""

import threading
import time

import numpy as np

import zolt


def overlap_of_two_calls(call):
    """How much of the shorter of two simultaneous calls overlaps the other."""
    start = threading.Barrier(2)
    spans = [None, None]
    results = [None, None]

    def run(k):
        start.wait()
        begin = time.perf_counter()
        results[k] = call()
        spans[k] = (begin, time.perf_counter())

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    shared = min(end for _, end in spans) - max(begin for begin, _ in spans)
    return shared / min(end - begin for begin, end in spans), results


def test_two_fills_at_once_run_side_by_side_and_both_are_right():
    # Holding the GIL, the second call could not start before the first ended:
    # the overlap would be next to nothing, even on one CPU.
    overlap, results = overlap_of_two_calls(lambda: zolt.instance("I", 3000, jobs=1))
    assert overlap > 0.5
    assert np.array_equal(results[0], zolt.instance("I", 3000)) and np.array_equal(results[0], results[1])


def test_two_reads_at_once_run_side_by_side(tmp_path):
    (path,) = zolt.generate("I", 3000, 1, folder=tmp_path)
    overlap, results = overlap_of_two_calls(lambda: zolt.read(path))
    assert overlap > 0.5 and np.array_equal(results[0], results[1])
