# SPDX-License-Identifier: MIT
"""The fixed builds and the weight text."""

import pytest

import zolt
from conftest import manifest


def test_builds_name_exactly_the_forty_files_of_the_manifest():
    builds = zolt.builds()
    assert [b.program for b in builds] == [f"ZOLT_instance_{b.type}_{b.points}" for b in builds]
    assert sorted(f for b in builds for f in b.files) == sorted(manifest())
    assert all(b.files[0] == f"{b.prefix}1_{b.points}.txt" for b in builds)


# Weights whose text the file format fixes: roundings at the cent, halfway
# values, signed zeros, the widest text.
TEXTS = [
    (0.0, " 0.00"),
    (-0.0, "-0.00"),
    (14 / 3000, " 0.00"),
    (-14 / 3000, "-0.00"),
    (-15 / 3000, "-0.01"),
    (165 / 3000, " 0.06"),
    (0.125, " 0.13"),
    (-9.875, "-9.88"),
    ((30000 + 4110) / 6000, " 5.68"),
    (29985 / 3000, " 9.99"),
    (29986 / 3000, "10.00"),
    (-29999 / 3000, "-10.00"),
    (5.0, " 5.00"),
]


@pytest.mark.parametrize("weight,text", TEXTS)
def test_weight_text(weight, text):
    assert zolt.weight_text(weight) == text
