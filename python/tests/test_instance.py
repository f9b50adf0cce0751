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


@pytest.mark.parametrize("weights", ["file", "stored"])
@pytest.mark.parametrize("type,points,seed,tt", CASES)
def test_matrix_is_the_cpp_apis_bit_for_bit(type, points, seed, tt, weights):
    got = zolt.instance(type, points, tt, seed=seed, weights=weights)
    assert got.shape == (points, points) and got.dtype == np.float64
    assert got.tobytes() == cpp_matrix(type, points, seed, tt, weights).tobytes()


# The benchmark is the file: by default the matrix is what reading the
# written file gives, bit for bit, in float64 and float32.
@pytest.mark.parametrize("type,points,seed,tt", [("I", 3000, 3000, 1), ("II", 3000, 1000, 2), ("I", 700, 9, 12)])
def test_matrix_is_what_reading_its_file_gives(tmp_path, type, points, seed, tt):
    [path] = zolt.generate(type, points, tt, seed=seed, folder=tmp_path)
    for dtype in (np.float64, np.float32):
        assert zolt.instance(type, points, tt, seed=seed, dtype=dtype).tobytes() == zolt.read(path, dtype=dtype).tobytes()
    stored = zolt.instance(type, points, tt, seed=seed, weights="stored")
    # Rounding the stored doubles in NumPy does not give the file: half-cent
    # texts are decided by the exact double, not by numpy.round.
    assert not np.array_equal(np.round(stored, 2), zolt.read(path))


# The exact form: each entry the text of its weight without the point, read
# apart from the library; the same from instance, pairs and read.
@pytest.mark.parametrize("type,points,seed,tt", [("I", 300, 3000, 2), ("II", 211, 1000, 10), ("I", 2, 5, 1)])
def test_int16_is_the_texts_hundredths(tmp_path, type, points, seed, tt):
    [path] = zolt.generate(type, points, tt, seed=seed, folder=tmp_path)
    want = np.zeros((points, points), dtype=np.int16)
    for line in open(path, "rb"):
        a, b, text = line.split()
        want[int(a) - 1, int(b) - 1] = want[int(b) - 1, int(a) - 1] = int(text.replace(b".", b""))
    got = zolt.instance(type, points, tt, seed=seed, dtype=np.int16)
    assert got.dtype == np.int16 and np.array_equal(got, want)
    assert np.array_equal(zolt.instance(type, points, tt, seed=seed, out=np.empty_like(want)), want)
    read = zolt.read(path, dtype=np.int16)
    assert read.dtype == np.int16 and np.array_equal(read, want)
    i, j, w = zolt.pairs(type, points, tt, seed=seed, dtype=np.int16)
    assert w.dtype == np.int16 and np.array_equal(w, want[i, j])
    # w / 100 is the file value (-0.00 aside, whose sign int16 drops).
    assert np.array_equal(got / 100, zolt.instance(type, points, tt, seed=seed))
    with pytest.raises(zolt.Error, match="no int16 form"):
        zolt.instance(type, points, tt, seed=seed, dtype=np.int16, weights="stored")


def test_stored_weights_only_on_request():
    file = zolt.instance("I", 3000)
    stored = zolt.instance("I", 3000, weights="stored")
    different = file != stored
    assert different.mean() > 0.9 and np.abs(file - stored).max() < 0.005 + 1e-12
    with pytest.raises(zolt.Error, match="weights must be 'file' or 'stored', not 'exact'"):
        zolt.instance("I", 30, seed=1, weights="exact")


def test_matrix_is_symmetric_with_a_zero_diagonal_and_signed_zeros():
    m = zolt.instance("I", 3000)
    assert m.view(np.uint64).tobytes() == m.T.copy().view(np.uint64).tobytes()
    assert not np.diagonal(m).any() and not np.signbit(np.diagonal(m)).any()
    # Type I draws k = 0 with both signs: -0.0 stays -0.0 in both triangles.
    assert (np.signbit(m) & (m == 0)).any()


@pytest.mark.parametrize("weights", ["file", "stored"])
@pytest.mark.parametrize("name,type,tt", [("QORI1_3000.txt", "I", 1), ("QORII3_3000.txt", "II", 3)])
def test_text_through_weight_text_is_the_fixed_programs_file(name, type, tt, weights):
    # SHA256SUMS holds the hashes of the forty files the fixed programs write.
    assert sha256(instance_text(zolt.instance(type, 3000, tt, weights=weights))) == manifest()[name]


def test_seed_none_is_the_fixed_builds_seed():
    for build in zolt.builds():
        if build.points == 3000:
            assert np.array_equal(zolt.instance(build.type, 3000, 2), zolt.instance(build.type, 3000, 2, seed=build.seed))


@pytest.mark.parametrize("weights", ["file", "stored"])
def test_float32_is_each_weight_rounded_to_the_nearest_float(weights):
    m64 = zolt.instance("II", 1200, 4, seed=99, weights=weights)
    m32 = zolt.instance("II", 1200, 4, seed=99, dtype=np.float32, weights=weights)
    assert m32.dtype == np.float32 and m32.flags.c_contiguous
    # For the file values too: no two-decimal text lies so near the middle
    # of two floats that rounding through the double would move it.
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
