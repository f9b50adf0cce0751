# SPDX-License-Identifier: MIT
"""Subset weights and gains on NumPy matrices, against NumPy's own sums."""

import fractions
import json
import os
import subprocess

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


# The scans against every move tried in NumPy, ties to the lowest points.
@pytest.mark.parametrize("points", [[], [5], [1, 2, 3, 77, 300], list(range(399)), list(range(400))])
def test_scans_are_the_best_of_every_move(matrix, points):
    g = zolt.SubsetGains(matrix, points)
    inside = np.zeros(400, dtype=bool)
    inside[points] = True
    gains = g.gains()
    outside_gains = g.gains(outside=True)
    assert np.array_equal(outside_gains[~inside], gains[~inside]) and np.all(outside_gains[inside] == -np.inf)
    e, l, s = g.best_entering(), g.best_leaving(), g.best_swap()
    if inside.all():
        assert e == zolt.SubsetMove(None, None, 0.0)
    else:
        best = int(np.argmax(outside_gains))
        assert (e.enter, e.leave, e.change) == (best, None, gains[best])
    if not inside.any():
        assert l == zolt.SubsetMove(None, None, 0.0) and s == zolt.SubsetMove(None, None, 0.0)
        return
    leaving = np.where(inside, -gains, -np.inf)
    assert (l.enter, l.leave, l.change) == (None, int(np.argmax(leaving)), -gains[int(np.argmax(leaving))])
    if inside.all():
        assert s == zolt.SubsetMove(None, None, 0.0)
        return
    # change[out, in] = gain[in] - m[out, in] - gain[out], over members x outsiders.
    outs, ins = np.flatnonzero(inside), np.flatnonzero(~inside)
    change = gains[ins][None, :] - matrix[np.ix_(outs, ins)] - gains[outs][:, None]
    a, b = np.unravel_index(int(np.argmax(change)), change.shape)
    assert (s.leave, s.enter) == (int(outs[a]), int(ins[b]))
    assert s.change == pytest.approx(change[a, b], abs=1e-12)


# A point array is checked before it becomes C ints, which would wrap.
@pytest.mark.parametrize(
    "points, value",
    [([2**32, 1], "4294967296"), (np.array([2**32 + 5, 1]), "4294967301"),
     (np.array([2**64 - 1], dtype=np.uint64), "18446744073709551615"), ([-1], "-1"), (np.array([400], dtype=np.int16), "400")],
)
def test_point_arrays_out_of_range_name_the_value(matrix, points, value):
    for call in (lambda: zolt.subset_weight(matrix, points), lambda: zolt.SubsetGains(matrix, points),
                 lambda: zolt.subset_change(matrix, points, enter=0)):
        with pytest.raises(zolt.Error, match=f"point {value} is not one of the 400 points"):
            call()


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


# zolt.score against the text's own sums and the command's JSON: one
# point, some, all; a claim at its precision; faults named by their line.
def test_score_is_the_texts_sum_and_the_commands(tmp_path):
    [path] = zolt.generate("II", 30, 2, seed=8, folder=tmp_path)
    texts = {}
    for line in open(path, "rb"):
        a, b, w = line.split()
        texts[int(a), int(b)] = int(w.replace(b".", b""))
    for listed in ([4], [30, 1, 7], list(range(1, 31))):
        sub = tmp_path / "s.txt"
        sub.write_text("# found\n" + "\n".join(map(str, listed)) + "\n")
        want = sum(texts[a, b] for a in listed for b in listed if a < b)
        s = zolt.score(path, sub)
        assert (s.points, s.hundredths, s.weight) == (len(listed), want, want / 100)
        assert s.per_point == fractions.Fraction(want, 100 * len(listed))
        assert s == zolt.score(None, sub, type="II", points=30, instance=2, seed=8)
        (row,) = json.loads(
            subprocess.run([os.environ["ZOLT_CLI"], "score", "--json", path, sub], check=True, stdout=subprocess.PIPE).stdout
        )
        assert (row["points"], row["hundredths"]) == (s.points, s.hundredths)
    held = zolt.score(path, sub, claim=f"weight={s.weight:.1f}")
    assert held.claim_holds and held.claim_actual == f"{s.weight:.1f}"
    wrong = zolt.score(path, sub, claim="per-point=99.5")
    assert wrong.claim_holds is False and wrong.claim_actual == s.per_point_text[: s.per_point_text.index(".") + 2]
    for text, message in [("1 31\n", "line 1: point 31 is not one of the 30 points"), ("2\n2\n", "line 2: point 2 is listed twice"), ("", "the subset is empty")]:
        sub.write_text(text)
        with pytest.raises(zolt.Error, match=message):
            zolt.score(path, sub)
    # A claim is read as zolt score --claim reads it, before the instance.
    for bad in ("size=3", "weight=about 3", "per-point="):
        with pytest.raises(zolt.Error, match=r"^claim: '.*' is not weight=VALUE or per-point=VALUE, VALUE a decimal"):
            zolt.score(tmp_path / "missing.txt", sub, claim=bad)
