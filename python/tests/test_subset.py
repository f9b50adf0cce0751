# SPDX-License-Identifier: MIT
"""Subset weights and gains on NumPy matrices, against NumPy's own sums."""

import numpy as np
import pytest

import zolt


@pytest.fixture(scope="module")
def matrix():
    return zolt.instance("I", 400, 2, seed=13)


def brute(m, points):
    p = np.asarray(points)
    return m[np.ix_(p, p)].sum() / 2


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_weights_and_changes_are_numpys_sums(matrix, dtype):
    m = matrix.astype(dtype)
    points = np.array([7, 300, 2, 55, 120])
    assert zolt.subset_weight(m, points) == pytest.approx(brute(m.astype(np.float64), points), abs=1e-9)
    assert zolt.subset_weight(m, [3]) == 0 and zolt.subset_weight(m, []) == 0
    assert zolt.subset_change(m, points, enter=9) == pytest.approx(brute(m, [*points, 9]) - brute(m, points), abs=1e-6)
    assert zolt.subset_change(m, points, leave=300) == pytest.approx(
        brute(m, [7, 2, 55, 120]) - brute(m, points), abs=1e-6
    )
    swapped = zolt.subset_change(m, points, enter=9, leave=300)
    assert swapped == pytest.approx(brute(m, [7, 2, 55, 120, 9]) - brute(m, points), abs=1e-6)


def test_gains_follow_moves_and_give_the_best_one(matrix):
    g = zolt.SubsetGains(matrix, [1, 2, 3])
    rng = np.random.default_rng(5)
    for _ in range(200):
        p = int(rng.integers(400))
        before = g.weight
        change = g.change_leaving(p) if p in g else g.change_entering(p)
        g.leave(p) if p in g else g.enter(p)
        assert g.weight - before == pytest.approx(change, abs=1e-9)
        assert g.weight == pytest.approx(zolt.subset_weight(matrix, g.points), abs=1e-9)
    inside = np.zeros(400, dtype=bool)
    inside[g.points] = True
    # Every gain is the row's sum over the subset, itself left out.
    expected = matrix[:, inside].sum(axis=1) - np.where(inside, np.diagonal(matrix), 0)
    assert np.allclose(g.gains(), expected, atol=1e-9)
    assert len(g) == inside.sum()
    out, into = int(g.points[0]), int(np.flatnonzero(~inside)[0])
    assert g.change_swapping(out, into) == pytest.approx(
        zolt.subset_change(matrix, g.points, enter=into, leave=out), abs=1e-9
    )


def test_wrong_calls_raise(matrix):
    with pytest.raises(zolt.Error, match="point 2 is listed twice"):
        zolt.subset_weight(matrix, [2, 5, 2])
    with pytest.raises(zolt.Error, match="point 400 is not one of the 400 points"):
        zolt.subset_change(matrix, [1], enter=400)
    with pytest.raises(zolt.Error, match="point 1 cannot enter: it is in the subset already"):
        zolt.SubsetGains(matrix, [1]).enter(1)
    with pytest.raises(zolt.Error, match="give enter=, leave= or both"):
        zolt.subset_change(matrix, [1])
    with pytest.raises(TypeError, match="points must be a one-dimensional array of integers"):
        zolt.subset_weight(matrix, [0.5, 1.5])
    with pytest.raises(zolt.Error, match="C-contiguous N x N"):
        zolt.subset_weight(np.asfortranarray(matrix[:, :399]), [1])
