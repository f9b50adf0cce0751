# SPDX-License-Identifier: MIT
"""Wrong calls raise before any work: zolt.Error (a ValueError) or TypeError."""

import numpy as np
import pytest

import zolt

BIG = 2**31 - 1  # a matrix of this size could not even be allocated
READ_ONLY = np.zeros((2, 2))
READ_ONLY.flags.writeable = False

WRONG_CALLS = [
    # (call, exception, words of the message)
    (lambda: zolt.instance("III", 10, seed=1), zolt.Error, "unknown weight type 'III'"),
    (lambda: zolt.instance(1, 10, seed=1), zolt.Error, "unknown weight type 1"),
    (lambda: zolt.instance("I", 0, seed=1), zolt.Error, "points must be 1 to"),
    (lambda: zolt.instance("I", -3000), zolt.Error, "points must be 1 to"),
    (lambda: zolt.instance("I", 2**31, seed=1), zolt.Error, "points must be 1 to 2147483647"),
    (lambda: zolt.instance("I", 10.0, seed=1), TypeError, "points must be an integer, not float"),
    (lambda: zolt.instance("I", True, seed=1), TypeError, "not bool"),
    (lambda: zolt.instance("I", 100), zolt.Error, "seed is required: no fixed build has type I with 100 points"),
    (lambda: zolt.instance("II", BIG, seed=-1), zolt.Error, "seed must be 0 to 4294967295, not -1"),
    (lambda: zolt.instance("II", BIG, seed=2**32), zolt.Error, "seed must be 0 to 4294967295"),
    (lambda: zolt.instance("II", BIG, seed="7"), TypeError, "seed must be an integer, not str"),
    (lambda: zolt.instance("I", 3000, 0), zolt.Error, "instance must be 1 to"),
    (lambda: zolt.instance("I", BIG, seed=1, dtype=np.int32), zolt.Error, "dtype must be float64, float32 or int16"),
    (lambda: zolt.instance("I", BIG, seed=1, dtype="no such type"), TypeError, "dtype"),
    (lambda: zolt.instance("I", BIG, seed=1, jobs=-1), zolt.Error, "jobs must be 0 to 1024"),
    (lambda: zolt.instance("I", np.bool_(True), seed=1), TypeError, "points must be an integer, not bool"),
    (lambda: zolt.instance("I", 10, seed=np.bool_(False)), TypeError, "seed must be an integer, not bool"),
    (lambda: zolt.weight_text("3.08"), TypeError, "weight must be a real number, not str"),
    (lambda: zolt.weight_text(True), TypeError, "weight must be a real number, not bool"),
    (lambda: zolt.weight_text(float("nan")), zolt.Error, "has no text in the instance format"),
    (lambda: zolt.weight_text(float("-inf")), zolt.Error, "has no text in the instance format"),
    (lambda: zolt.weight_text(100.0), zolt.Error, "has no text in the instance format"),
    (lambda: zolt.weight_text(10**400), zolt.Error, "has no text in the instance format"),
    (lambda: zolt.instance("I", 4, seed=1, out=np.empty((4, 5))), zolt.Error, "C-contiguous 4 x 4 array"),
    (lambda: zolt.instance("I", 2, seed=1, out=np.frombuffer(bytearray(33), offset=1).reshape(2, 2)), zolt.Error, "aligned"),
    (lambda: zolt.instance("I", 2, seed=1, out=READ_ONLY), zolt.Error, "writable"),
    (lambda: zolt.instance("I", 4, seed=1, out=np.empty((4, 4)).T), zolt.Error, "C-contiguous"),
    (lambda: zolt.instance("I", 4, seed=1, out=np.empty((4, 4), dtype=np.int64)), zolt.Error, "dtype must be"),
    (lambda: zolt.instance("I", 4, seed=1, out=[[0.0] * 4] * 4), TypeError, "out must be a numpy.ndarray"),
    (lambda: zolt.pairs("I", BIG, seed=1, dtype=np.float16), zolt.Error, "dtype must be"),
    (lambda: zolt.pairs("II", 5, -1, seed=1), zolt.Error, "instance must be"),
    (lambda: zolt.generate("I", BIG, [1, 0], seed=1), zolt.Error, "instance must be 1 to"),
    (lambda: zolt.generate("I", 10, "x", seed=1), zolt.Error, "is not a list of instance numbers"),
    (lambda: zolt.generate("I", 10, [], seed=1), zolt.Error, "no instance number"),
    (lambda: zolt.generate("I", 10, seed=1, prefix="a/b"), zolt.Error, "must not contain '/'"),
    (lambda: zolt.verify("QORI1_10.txt", prefix="a/b"), zolt.Error, "must not contain '/'"),
    (lambda: zolt.verify("QORI1_10.txt", prefix=""), zolt.Error, "prefix: the prefix is empty"),
    (lambda: zolt.generate("I", 10, seed=1, folder="a\0b"), zolt.Error, "NUL"),
    (lambda: zolt.read("QORI1_3000.txt\0"), zolt.Error, "NUL"),
    (lambda: zolt.read(3000), TypeError, "path or a binary file"),
]


@pytest.mark.parametrize("call,exception,message", WRONG_CALLS, ids=[m for _, _, m in WRONG_CALLS])
def test_wrong_calls_raise_before_any_work(call, exception, message):
    with pytest.raises(exception) as raised:
        call()
    assert message in str(raised.value)


def test_error_is_a_value_error_of_the_package():
    assert issubclass(zolt.Error, ValueError)
    assert zolt.Error.__module__ == "zolt"


def test_jobs_zero_is_every_cpu_as_none_is():
    assert zolt.instance("I", 300, seed=1, jobs=0).tobytes() == zolt.instance("I", 300, seed=1).tobytes()


def test_weight_text_takes_numpy_numbers():
    assert zolt.weight_text(np.float32(3.08)) == " 3.08"
    assert zolt.weight_text(np.int64(-10)) == "-10.00"
    assert zolt.weight_text(99.99) == "99.99"


def test_out_of_memory_is_memory_error():
    # No 2^31-point matrix has a place in memory: NumPy says so for the
    # array, and the library's own allocations say so the same way.
    with pytest.raises(MemoryError):
        zolt.instance("I", BIG, seed=1)
    with pytest.raises(MemoryError):
        zolt.pairs("I", BIG, seed=1)
