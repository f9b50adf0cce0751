#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Makes the pictures of the docs from ZOLT's own output.

    docs/figures/make.py [--build BUILD] [--check]

BUILD is a release build with the Python module (build/release by
default). The pictures, SVG in docs/figures/:

- weights.svg   histograms of the weights of QORI1_3000.txt (type I) and
                QORII1_3000.txt (type II), written by zolt.generate (the
                fixed programs' first files) and read back with zolt.read:
                the values of the files' texts;
- heatmap.svg   the weights among the first 200 points of QORI1_3000.txt;
- bench.svg     the benchmark's ratios, from bench.csv beside this script.

bench.csv is written by the benchmark of whole runs. Lines starting with "#"
are comments (the first names where the figures come from); the first other
line is the header, then one line per contestant, folder and CPU count, in
the CSV form of RFC 4180 (a field that holds a comma is quoted):

    contestant  "program", "zolt generate" or "zolt verify"
    folder      the kind of folder written to or read from ("tmpfs", "ext4 disk")
    cpus        the number of CPUs the run had
    ratio       the median of the rounds' ratios: the run's time over the
                limit's (plain write(2) calls of the same bytes for the writers,
                one plain read(2) pass for zolt verify)
    low, high   the lowest and highest ratio of the rounds

The output is the same bytes on every run with the same matplotlib (Debian
12's python3-matplotlib): a fixed hash salt for the SVG ids, no date or
creator in the metadata, text kept as text. --check makes the pictures in a
temporary folder and fails when any differs from the one in docs/figures/.
"""

import argparse
import csv
import filecmp
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PROG = "make.py"
PICTURES = ("weights.svg", "heatmap.svg", "bench.svg")
HEATMAP_POINTS = 200


def load_matplotlib():
    import matplotlib

    matplotlib.use("svg")
    matplotlib.rcParams.update({
        "svg.hashsalt": "zolt-figures",
        "svg.fonttype": "none",
        "font.family": "DejaVu Sans",
        "font.size": 10,
        "axes.spines.top": False,
        "axes.spines.right": False,
    })
    import matplotlib.pyplot as pyplot

    return pyplot


def save(figure, path):
    # No date, creator or version in the file, so that it changes only when the picture does.
    figure.savefig(path, format="svg", metadata={"Date": None, "Creator": None}, bbox_inches="tight")


def instance_matrices(build, work):
    """QORI1_3000.txt and QORII1_3000.txt as ZOLT writes them, read back as their matrices."""
    sys.path.insert(0, str(build / "python"))
    import zolt

    matrices = {}
    for weight_type in ("I", "II"):
        (path,) = zolt.generate(weight_type, 3000, "1", folder=str(work))
        path = Path(path)
        matrices[weight_type] = (path.name, zolt.read(str(path)))
        path.unlink()
    return matrices


def pairs_of(matrix):
    import numpy

    return matrix[numpy.triu_indices(matrix.shape[0], k=1)]


def weights_figure(pyplot, matrices, path):
    import numpy

    # Bins of ten texts each (0.01 apart), centred on multiples of 0.1, so no
    # bin holds more texts than another.
    edges = numpy.arange(-1005, 1006, 10) / 100.0
    figure, axes = pyplot.subplots(1, 2, figsize=(9, 3.2), sharey=True)
    for axis, (weight_type, (name, matrix)) in zip(axes, matrices.items()):
        weights = pairs_of(matrix)
        axis.hist(weights, bins=edges, color="#3b6ea5" if weight_type == "I" else "#b5533c")
        axis.set_title(f"type {weight_type}: {name}, {weights.size:,} pairs")
        axis.set_xlabel("weight, as the file writes it")
        axis.set_xlim(-10.5, 10.5)
    axes[0].set_ylabel("pairs per 0.1 of weight")
    save(figure, path)
    pyplot.close(figure)


def heatmap_figure(pyplot, matrices, path):
    name, matrix = matrices["I"]
    corner = matrix[:HEATMAP_POINTS, :HEATMAP_POINTS]
    figure, axis = pyplot.subplots(figsize=(5.6, 4.8))
    image = axis.imshow(corner, cmap="RdBu_r", vmin=-10, vmax=10, interpolation="nearest",
                        extent=(0.5, HEATMAP_POINTS + 0.5, HEATMAP_POINTS + 0.5, 0.5))
    axis.set_title(f"{name}: points 1 to {HEATMAP_POINTS}")
    axis.set_xlabel("point j")
    axis.set_ylabel("point i")
    figure.colorbar(image, ax=axis, label="weight of the pair i, j (0 on the diagonal)")
    save(figure, path)
    pyplot.close(figure)


def read_bench(path):
    columns = ["contestant", "folder", "cpus", "ratio", "low", "high"]
    with path.open(newline="") as file:
        lines = [(number, line) for number, line in enumerate(file, 1) if not line.startswith("#")]
    records = list(csv.reader(line for _, line in lines))
    if not records or records[0] != columns:
        raise SystemExit(f"{PROG}: {path}: expected the header {','.join(columns)}")
    rows = []
    for (number, _), record in zip(lines[1:], records[1:]):
        # A name with a comma in it must be quoted, or its row has too many fields.
        if len(record) != len(columns):
            raise SystemExit(f"{PROG}: {path}: line {number} has {len(record)} fields, not {len(columns)} "
                             f"(quote a field that holds a comma)")
        try:
            int(record[2])
            [float(value) for value in record[3:]]
        except ValueError:
            raise SystemExit(f"{PROG}: {path}: line {number}: cpus is not a whole number or a ratio not a number")
        rows.append(dict(zip(columns, record)))
    return rows


def bench_figure(pyplot, rows, path):
    contestants = list(dict.fromkeys(row["contestant"] for row in rows))
    groups = list(dict.fromkeys((row["folder"], int(row["cpus"])) for row in rows))
    colours = ["#3b6ea5", "#6a9f4f", "#b5533c", "#8a6bb0", "#c9a227", "#4a9ea8", "#7a7a7a"]
    width = 0.8 / len(contestants)
    figure, axis = pyplot.subplots(figsize=(max(8, 1.2 * len(groups) * len(contestants) / 2), 3.6))
    for index, contestant in enumerate(contestants):
        by_group = {(row["folder"], int(row["cpus"])): row for row in rows if row["contestant"] == contestant}
        xs, ratios, below, above = [], [], [], []
        for position, group in enumerate(groups):
            if group in by_group:
                row = by_group[group]
                ratio = float(row["ratio"])
                xs.append(position + (index - (len(contestants) - 1) / 2) * width)
                ratios.append(ratio)
                below.append(ratio - float(row["low"]))
                above.append(float(row["high"]) - ratio)
        axis.bar(xs, ratios, width * 0.92, yerr=[below, above], capsize=3, label=contestant,
                 color=colours[index % len(colours)])
    axis.axhline(1.0, color="black", linewidth=0.8, linestyle="--")
    axis.set_xticks(range(len(groups)), [f"{folder}, {cpus} CPUs" for folder, cpus in groups])
    axis.set_ylabel("time / limit (median; bars: rounds' range)")
    axis.set_title("Whole runs against the machine's limit (1.0: plain write(2) or read(2))")
    axis.legend(frameon=False, ncols=min(3, len(contestants)), loc="upper center", bbox_to_anchor=(0.5, -0.1))
    save(figure, path)
    pyplot.close(figure)


def make(build, folder):
    pyplot = load_matplotlib()
    with tempfile.TemporaryDirectory(prefix="zolt-figures-") as work:
        matrices = instance_matrices(build, Path(work))
        weights_figure(pyplot, matrices, folder / "weights.svg")
        heatmap_figure(pyplot, matrices, folder / "heatmap.svg")
    bench_figure(pyplot, read_bench(HERE / "bench.csv"), folder / "bench.svg")


def main():
    parser = argparse.ArgumentParser(prog=PROG, description="Makes the pictures of the docs.")
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--check", action="store_true", help="compare with docs/figures instead of writing")
    options = parser.parse_args()
    build = options.build.resolve()
    if not (build / "python" / "zolt").is_dir():
        raise SystemExit(f"{PROG}: {build} has no Python module zolt; build it first")
    if not options.check:
        make(build, HERE)
        print(f"{PROG}: wrote {', '.join(PICTURES)} in {HERE.relative_to(ROOT)}")
        return 0
    with tempfile.TemporaryDirectory(prefix="zolt-figures-check-") as fresh:
        make(build, Path(fresh))
        stale = [name for name in PICTURES
                 if not (HERE / name).is_file() or not filecmp.cmp(HERE / name, Path(fresh) / name, shallow=False)]
    if stale:
        print(f"{PROG}: {', '.join(stale)} in {HERE.relative_to(ROOT)} differ from what ZOLT makes now; "
              f"run docs/figures/make.py and commit them", file=sys.stderr)
        return 1
    print(f"{PROG}: {', '.join(PICTURES)} are as ZOLT makes them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
