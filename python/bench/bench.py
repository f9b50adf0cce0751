# SPDX-License-Identifier: MIT
"""Getting the 5000-point type I instance 1 into NumPy, timed.

For two CPUs and for all the CPUs this process may use, the medians of
zolt.instance against the C++ fill_instance, zolt.read of QORI1_5000.txt
against the C++ reader, numpy.load of its .npy file and numpy.loadtxt of its
text. Run from a release build:

    PYTHONPATH=build/release/python /usr/bin/python3 python/bench/bench.py \
        --reference build/release/python/zolt_python_reference
"""

import argparse
import collections
import os
import statistics
import subprocess
import tempfile
import time

import numpy as np

import zolt

TYPE, POINTS, TT = "I", 5000, 1


def seconds(run):
    start = time.perf_counter()
    result = run()
    elapsed = time.perf_counter() - start
    del result  # the next round allocates afresh, as a caller's would
    return elapsed


def reference(program, *args):
    out = subprocess.run([program, *map(str, args)], check=True, capture_output=True, text=True).stdout
    return {key: float(value) for key, value in (line.split() for line in out.splitlines())}


def measure(cpus, args, text, npy):
    """Medians of rounds in which every contestant runs once, so that the
    load of the machine drifts over all of them alike."""
    os.sched_setaffinity(0, cpus)
    seed = zolt.builds()[1].seed
    reused = zolt.instance(TYPE, POINTS, TT)
    zolt.read(text)  # the first read of the file, from the disk if it is on one
    samples = collections.defaultdict(list)
    for round in range(args.rounds):
        # The C++ side takes the median of three runs in one process, so
        # that it is timed warm, as the Python side is after its first round.
        # Who goes first alternates: right after a process has given back its
        # memory, the next large allocation is slower.
        if round % 2 == 0:
            fresh = seconds(lambda: zolt.instance(TYPE, POINTS, TT))
        fill = reference(args.reference, "time-fill", TYPE, POINTS, seed, TT, 3)
        if round % 2 == 1:
            fresh = seconds(lambda: zolt.instance(TYPE, POINTS, TT))
        samples["zolt.instance"].append(fresh)
        samples["C++ fill_instance, fresh matrix"].append(fill["fresh"])
        samples["zolt.instance(out=reused)"].append(seconds(lambda: zolt.instance(TYPE, POINTS, TT, out=reused)))
        samples["C++ fill_instance, reused matrix"].append(fill["reused"])
        samples["zolt.read"].append(seconds(lambda: zolt.read(text)))
        samples["C++ read_instance_file"].append(reference(args.reference, "time-read", text, 3)["read"])
        samples["numpy.load (.npy)"].append(seconds(lambda: np.load(npy)))
    for _ in range(args.loadtxt_rounds):
        samples["numpy.loadtxt"].append(seconds(lambda: np.loadtxt(text)))
    return samples


def ratio(top, bottom):
    """The median of the round-by-round ratios where both ran in the same
    rounds (the machine's load then cancels out), else of the medians."""
    if len(top) == len(bottom):
        return statistics.median(t / b for t, b in zip(top, bottom))
    return statistics.median(top) / statistics.median(bottom)


RATIOS = [
    ("zolt.instance / C++ fill, fresh matrix", "zolt.instance", "C++ fill_instance, fresh matrix"),
    ("zolt.instance(out=) / C++ fill, reused", "zolt.instance(out=reused)", "C++ fill_instance, reused matrix"),
    ("numpy.loadtxt / zolt.instance", "numpy.loadtxt", "zolt.instance"),
    ("zolt.read / C++ read_instance_file", "zolt.read", "C++ read_instance_file"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--reference", required=True, help="the zolt_python_reference program")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--loadtxt-rounds", type=int, default=3)
    parser.add_argument("--cpus", help="the two CPUs of the 2-CPU column, such as 4,5 (default: the first two)")
    parser.add_argument("--dir", help="folder for the two files (default: a temporary one)")
    args = parser.parse_args()

    allowed = sorted(os.sched_getaffinity(0))
    two = {int(c) for c in args.cpus.split(",")} if args.cpus else set(allowed[:2])
    with tempfile.TemporaryDirectory(dir=args.dir) as folder:
        (text,) = zolt.generate(TYPE, POINTS, TT, folder=folder, replace=True)
        (npy,) = zolt.generate(TYPE, POINTS, TT, folder=folder, npy=True)
        columns = [(f"{len(two)} CPUs ({','.join(map(str, sorted(two)))})", measure(two, args, text, npy))]
        columns.append((f"{len(allowed)} CPUs (all)", measure(set(allowed), args, text, npy)))
        os.sched_setaffinity(0, allowed)

    print(
        f"QORI1_5000: medians of {args.rounds} rounds ({args.loadtxt_rounds} for numpy.loadtxt); "
        "ratios: medians of the ratios round by round\n"
    )
    print("| | " + " | ".join(name for name, _ in columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for key in columns[0][1]:
        print(f"| {key} | " + " | ".join(f"{statistics.median(c[key]) * 1000:.0f} ms" for _, c in columns) + " |")
    for label, top, bottom in RATIOS:
        print(f"| {label} | " + " | ".join(f"{ratio(c[top], c[bottom]):.2f}" for _, c in columns) + " |")


if __name__ == "__main__":
    main()
