# SPDX-License-Identifier: MIT
"""zolt.pairs: the upper triangle in file order."""

import numpy as np
import pytest

import zolt


@pytest.mark.parametrize("weights", ["file", "stored"])
@pytest.mark.parametrize("type,points,seed,tt", [("I", 600, 11, 2), ("II", 3, 5, 1), ("I", 2, 0, 9)])
def test_pairs_are_the_upper_triangle_in_file_order(type, points, seed, tt, weights):
    i, j, w = zolt.pairs(type, points, tt, seed=seed, weights=weights)
    m = zolt.instance(type, points, tt, seed=seed, weights=weights)
    # numpy's upper-triangle indices run row by row: the file's order.
    ti, tj = np.triu_indices(points, 1)
    assert i.dtype == np.int32 and j.dtype == np.int32 and w.dtype == np.float64
    assert np.array_equal(i, ti) and np.array_equal(j, tj)
    assert w.tobytes() == m[ti, tj].tobytes()


def test_structured_form_holds_the_same_pairs():
    i, j, w = zolt.pairs("II", 300, 3, seed=8)
    s = zolt.pairs("II", 300, 3, seed=8, structured=True)
    assert s.dtype.names == ("i", "j", "weight")
    assert np.array_equal(s["i"], i) and np.array_equal(s["j"], j)
    assert s["weight"].tobytes() == w.tobytes()


def test_float32_weights_and_one_point():
    _, _, w = zolt.pairs("I", 3000, 1, dtype=np.float32)
    _, _, w64 = zolt.pairs("I", 3000, 1)
    assert w.dtype == np.float32 and w.tobytes() == w64.astype(np.float32).tobytes()
    i, j, w = zolt.pairs("I", 1, seed=1)
    assert len(i) == len(j) == len(w) == 0
