# SPDX-License-Identifier: MIT
"""The example's figures, checked against the pairs themselves."""

import re
import subprocess
import sys

import numpy as np

import zolt
from conftest import SOURCE_DIR


def test_example_prints_the_subset_weight_and_the_weight_after_its_change():
    run = subprocess.run(
        [sys.executable, str(SOURCE_DIR / "examples" / "python" / "subset_weight.py")],
        check=True, capture_output=True, text=True,
    )
    count, weight = re.search(r"(\d+) of 3000 points, weight (-?[\d.]+)", run.stdout).groups()
    action, point, after = re.search(r"(add|remove) point (\d+) .*weight (-?[\d.]+)", run.stdout).groups()
    # The same subset, drawn as the example draws it, summed pair by pair.
    inside = np.zeros(3000, dtype=bool)
    inside[np.random.default_rng(7).choice(3000, size=300, replace=False)] = True
    i, j, w = zolt.pairs("I", 3000)

    def subset_weight(members):
        return w[members[i] & members[j]].sum()

    assert int(count) == 300 and abs(subset_weight(inside) - float(weight)) < 1e-4
    moved = inside.copy()
    moved[int(point) - 1] = action == "add"
    assert inside[int(point) - 1] == (action == "remove")
    assert abs(subset_weight(moved) - float(after)) < 1e-4
