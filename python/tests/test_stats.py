# SPDX-License-Identifier: MIT
"""zolt.stats: the numbers of an instance, against Python's own from the text."""

import fractions
import io
import json
import math
import os
import statistics
import subprocess
import warnings

import numpy as np
import pytest

import zolt


def from_text(path):
    """The numbers computed apart: float() of each weight's text is its file
    value; the texts' digits are exact hundredths, and Python's division of
    integers rounds once; statistics.pstdev works in fractions."""
    texts = [line.split()[2] for line in open(path, "rb")]
    weights = [float(t) for t in texts]
    hundredths = [int(t.replace(b".", b"")) for t in texts]
    n = len(weights)
    return {
        "pairs": n,
        "sum": sum(hundredths) / 100,
        "mean": sum(hundredths) / (100 * n),
        "standard_deviation": statistics.pstdev([fractions.Fraction(h, 100) for h in hundredths]),
        "min": min(weights),
        "max": max(weights),
        "negative_share": sum(w < 0 for w in weights) / n,
        "zero_share": sum(w == 0 for w in weights) / n,
        "quantiles": dict(zip([0.05, 0.25, 0.5, 0.75, 0.95], np.quantile(weights, [0.05, 0.25, 0.5, 0.75, 0.95]))),
    }


def assert_agrees(got, want):
    assert got.pairs == want["pairs"]
    for exact in ("sum", "mean", "min", "max", "negative_share", "zero_share"):
        assert getattr(got, exact) == want[exact], exact
    assert got.standard_deviation == pytest.approx(want["standard_deviation"], rel=1e-13)
    assert got.quantiles.keys() == want["quantiles"].keys()
    for p, value in want["quantiles"].items():
        assert got.quantiles[p] == pytest.approx(value, rel=1e-15, abs=1e-15), p


@pytest.mark.parametrize("type, points, seed, tt", [("I", 500, 3, 2), ("II", 400, 10000, 1)])
def test_stats_agree_with_the_text(tmp_path, type, points, seed, tt):
    (path,) = zolt.generate(type, points, tt, seed=seed, folder=tmp_path)
    want = from_text(path)
    assert_agrees(zolt.stats(path), want)
    assert_agrees(zolt.stats(type=type, points=points, instance=tt, seed=seed), want)
    with open(path, "rb") as f:
        assert_agrees(zolt.stats(f), want)
    # The command gives the same numbers, in full in its JSON.
    (row,) = json.loads(
        subprocess.run([os.environ["ZOLT_CLI"], "stats", "--json", path], check=True, stdout=subprocess.PIPE).stdout
    )
    assert row["sum"] == want["sum"] and row["mean"] == want["mean"]
    assert row["quantiles"] == {str(p): v for p, v in zolt.stats(path).quantiles.items()}


def test_a_fixed_build_file(tmp_path):
    s = zolt.stats(type="I", points=3000, instance=1)
    assert (s.points, s.pairs) == (3000, 4498500)
    # The texts' sum, 832,980 hundredths; the doubles' sum is 8329.800000000001.
    assert s.sum == 8329.8
    assert -10 <= s.min < 0 < s.max <= 10
    assert 0.49 < s.negative_share < 0.51


# Several copies are described only as copies of one instance: every copy
# is the first again (no choice to warn of), or the line where one departs
# is the error.
def test_copies_must_be_the_same_instance(tmp_path):
    (path,) = zolt.generate("I", 30, 2, seed=4, folder=tmp_path)
    zolt.generate("I", 30, 2, seed=4, folder=tmp_path)
    drawn = zolt.stats(type="I", points=30, instance=2, seed=4)
    with warnings.catch_warnings():
        warnings.simplefilter("error", zolt.CopiesWarning)
        assert zolt.stats(path) == zolt.stats(path, copy=2) == drawn
        with open(path, "rb") as f:
            assert zolt.stats(f) == drawn
    (other,) = zolt.generate("I", 30, 3, seed=4, folder=tmp_path)
    mixed = open(path, "rb").read() + open(other, "rb").read()
    departs = r"line 871: copy 3 is not copy 1 again: it gives the pair 1 2 another weight"
    for source in (io.BytesIO(mixed), tmp_path / "mixed.txt"):
        if not isinstance(source, io.BytesIO):
            source.write_bytes(mixed)
        with pytest.raises(zolt.Error, match=departs):
            zolt.stats(source)


def test_no_pairs_and_wrong_calls(tmp_path):
    s = zolt.stats(type="II", points=1, seed=1)
    assert (s.points, s.pairs, s.sum) == (1, 0, 0.0)
    assert math.isnan(s.mean) and math.isnan(s.quantiles[0.5])
    with pytest.raises(zolt.Error, match="takes a file, or type and points"):
        zolt.stats()
    with pytest.raises(zolt.Error, match="a file tells its instance"):
        zolt.stats(os.devnull, type="I")
    with pytest.raises(FileNotFoundError):
        zolt.stats(tmp_path / "missing.txt")
