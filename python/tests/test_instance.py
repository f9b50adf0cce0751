# SPDX-License-Identifier: MIT
"""zolt.instance: the C++ API's matrix, bit for bit, and the fixed programs' bytes."""

import numpy as np
import pytest

import zolt
from conftest import cpp_matrix, instance_text, manifest, sha256

# (type, points, seed, instance): a fixed build, jumps far into the sequence,
# instance numbers above ten, sizes with no pairs or one, the edges of seeds.
CASES = [
    ("I", 3000, 3000, 1),
    ("II", 3000, 1000, 10),
    ("I", 701, 0, 3),
    ("II", 257, 4294967295, 12),
    ("I", 2, 7, 1),
    ("II", 1, 42, 5),
]


@pytest.mark.parametrize("type,points,seed,tt", CASES)
def test_matrix_is_the_cpp_apis_bit_for_bit(type, points, seed, tt):
    got = zolt.instance(type, points, tt, seed=seed)
    assert got.shape == (points, points) and got.dtype == np.float64
    assert got.tobytes() == cpp_matrix(type, points, seed, tt).tobytes()


def test_matrix_is_symmetric_with_a_zero_diagonal_and_signed_zeros():
    m = zolt.instance("I", 3000)
    assert m.view(np.uint64).tobytes() == m.T.copy().view(np.uint64).tobytes()
    assert not np.diagonal(m).any() and not np.signbit(np.diagonal(m)).any()
    # Type I draws k = 0 with both signs: -0.0 stays -0.0 in both triangles.
    assert (np.signbit(m) & (m == 0)).any()


@pytest.mark.parametrize("name,type,tt", [("QORI1_3000.txt", "I", 1), ("QORII3_3000.txt", "II", 3)])
def test_text_through_weight_text_is_the_fixed_programs_file(name, type, tt):
    # SHA256SUMS holds the hashes of the forty files the fixed programs write.
    assert sha256(instance_text(zolt.instance(type, 3000, tt))) == manifest()[name]


def test_seed_none_is_the_fixed_builds_seed():
    for build in zolt.builds():
        if build.points == 3000:
            assert np.array_equal(zolt.instance(build.type, 3000, 2), zolt.instance(build.type, 3000, 2, seed=build.seed))


def test_float32_is_each_weight_rounded_to_the_nearest_float():
    m64 = zolt.instance("II", 1200, 4, seed=99)
    m32 = zolt.instance("II", 1200, 4, seed=99, dtype=np.float32)
    assert m32.dtype == np.float32 and m32.flags.c_contiguous
    assert m32.tobytes() == m64.astype(np.float32).tobytes()
    assert zolt.instance("I", 3, seed=1, dtype="float32").dtype == np.float32


@pytest.mark.parametrize("jobs", [1, 3, 64])
def test_any_number_of_threads_gives_the_same_matrix(jobs):
    assert zolt.instance("I", 900, 2, seed=5, jobs=jobs).tobytes() == zolt.instance("I", 900, 2, seed=5).tobytes()


def test_array_owns_its_memory():
    m = zolt.instance("I", 50, seed=3)
    assert m.flags.owndata and m.base is None and m.flags.writeable


def test_out_is_filled_in_place_and_returned():
    out = np.full((400, 400), np.nan, dtype=np.float32)
    assert zolt.instance("II", 400, 3, seed=2, out=out) is out
    assert out.tobytes() == zolt.instance("II", 400, 3, seed=2, dtype=np.float32).tobytes()
    again = zolt.instance("II", 400, 4, seed=2, out=np.empty((400, 400)))
    assert again.tobytes() == zolt.instance("II", 400, 4, seed=2).tobytes()
