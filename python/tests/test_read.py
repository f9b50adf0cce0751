# SPDX-License-Identifier: MIT
"""zolt.read: instance files back into arrays that hold the reader's memory without a copy."""

import gc
import gzip
import io
import os
import shutil
import subprocess
import threading

import numpy as np
import pytest

import zolt

POINTS = 1000


@pytest.fixture(scope="module")
def instance_file(tmp_path_factory):
    folder = tmp_path_factory.mktemp("read")
    (path,) = zolt.generate("II", POINTS, 2, seed=77, folder=folder)
    return path


def cents(matrix):
    """Each weight as the double nearest to its two-decimal text."""
    bits, index = np.unique(matrix.view(np.uint64), return_inverse=True)
    values = np.array([float(zolt.weight_text(v)) for v in bits.view(np.float64)])
    return values[index].reshape(matrix.shape)


def test_read_of_a_generated_file_is_the_instance_to_the_cent(instance_file):
    got = zolt.read(instance_file)
    assert got.shape == (POINTS, POINTS) and got.dtype == np.float64
    assert np.array_equal(got, cents(zolt.instance("II", POINTS, 2, seed=77)))
    assert not np.diagonal(got).any()


def test_read_takes_paths_and_binary_files_alike(instance_file, tmp_path):
    expected = zolt.read(instance_file)
    with open(instance_file, "rb") as f:
        assert np.array_equal(zolt.read(f), expected)
    data = open(instance_file, "rb").read()
    assert np.array_equal(zolt.read(io.BytesIO(data)), expected)
    assert np.array_equal(zolt.read(instance_file.encode()), expected)


def test_compressed_files_fifos_and_one_thread_read_alike(instance_file, tmp_path):
    expected = zolt.read(instance_file)
    data = open(instance_file, "rb").read()
    packed = tmp_path / "QORII2_1000.txt.gz"
    packed.write_bytes(gzip.compress(data, compresslevel=1))
    assert np.array_equal(zolt.read(packed), expected)
    assert np.array_equal(zolt.read(io.BytesIO(packed.read_bytes())), expected)
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    # The writer is connected before the reader opens (a FIFO without one
    # reads as empty), and a reader that reads nothing is held open
    # throughout, so that no write can find the FIFO without a reader.
    held = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    out = os.open(fifo, os.O_WRONLY)

    def write():
        with os.fdopen(out, "wb") as f:
            f.write(data)

    writer = threading.Thread(target=write)
    writer.start()
    try:
        assert np.array_equal(zolt.read(fifo), expected)
    finally:
        writer.join(timeout=60)
        os.close(held)
    assert np.array_equal(zolt.read(instance_file, jobs=1), expected)


# A zstd frame whose window is beyond zstd's own limit (zstd --long=30 on a
# pipe) is read by every call that reads files once zstd_memory= allows it,
# as --memory allows it to the command; refused, with zstd's words, before.
@pytest.mark.skipif(shutil.which("zstd") is None, reason="needs the zstd command")
def test_zstd_memory_allows_a_long_window_wherever_files_are_read(tmp_path):
    (path,) = zolt.generate("I", 30, 1, seed=4, folder=tmp_path)
    packed = tmp_path / "QORI1_30-s4.txt.zst"
    with open(path, "rb") as text, open(packed, "wb") as out:
        subprocess.run(["zstd", "-q", "--long=30", "-c"], stdin=text, stdout=out, check=True)
    plain = tmp_path / "plain" / "QORI1_30-s4.txt.zst"
    plain.parent.mkdir()
    with open(path, "rb") as text, open(plain, "wb") as out:
        subprocess.run(["zstd", "-q", "-c"], stdin=text, stdout=out, check=True)
    subset = tmp_path / "s.txt"
    subset.write_text("1 2\n")
    calls = {
        "read": lambda source, **kw: zolt.read(source, **kw).sum(),
        "stats": lambda source, **kw: zolt.stats(source, **kw).sum,
        "verify": lambda source, **kw: zolt.verify(source, type="I", points=30, instance=1, seed=4, **kw),
        "score": lambda source, **kw: zolt.score(source, subset, **kw).hundredths,
    }
    # With Python's way to allow it, not the command's --memory.
    refused = (
        r"the zstd data needs a window larger than the maximum \(1073741824 > 134217728 bytes\); "
        r"zstd_memory=1073741824 allows it$"
    )
    for name, call in calls.items():
        want = call(path)
        # A path, and a binary file object (made anew: each call reads it to its end).
        for source in (lambda: packed, lambda: io.BytesIO(packed.read_bytes())):
            with pytest.raises(zolt.Error, match=refused):
                call(source())
            with pytest.raises(zolt.Error, match=refused.replace("134217728", "536870912")):
                call(source(), zstd_memory=2**29)
            assert call(source(), zstd_memory=2**30) == want, name
        # A smaller limit does not lower zstd's own, as --memory does not.
        assert call(plain, zstd_memory=1) == want, name
        for wrong in (0, -1, 2**31 + 1):
            with pytest.raises(zolt.Error, match=f"zstd_memory must be 1 to 2147483648, not {wrong}"):
                call(packed, zstd_memory=wrong)
        with pytest.raises(TypeError, match="zstd_memory must be an integer, not str"):
            call(packed, zstd_memory="1024MB")


def test_copies_of_an_appended_file(tmp_path):
    path = zolt.generate("I", 60, 3, seed=5, folder=tmp_path)[0]
    zolt.generate("I", 60, 3, seed=5, folder=tmp_path)
    # Copy 1 of two is never taken without the caller being able to know.
    with pytest.warns(zolt.CopiesWarning, match="holds 2 copies"):
        first = zolt.read(path)
    second, info = zolt.read(path, copy=2, info=True)
    # QORI3_60-s5.txt: the name tells type, instance and seed.
    assert info == zolt.ReadInfo(copy=2, copies=2, points=60, type="I", instance=3, seed=5)
    assert np.array_equal(second, first)
    assert np.array_equal(first, cents(zolt.instance("I", 60, 3, seed=5)))
    with pytest.raises(zolt.Error, match="cop"):
        zolt.read(path, copy=3)
    # Without the seed in the name, no fixed build has 60 points to give one.
    unseeded = os.path.join(os.path.dirname(path), "QORI3_60.txt")
    os.rename(path, unseeded)
    assert zolt.read(unseeded, copy=2, info=True)[1].seed is None


def test_points_tell_an_empty_file_and_must_match_otherwise(tmp_path):
    (one,) = zolt.generate("II", 1, 1, seed=2, folder=tmp_path)
    assert zolt.read(one, points=1).tolist() == [[0.0]]
    with pytest.raises(zolt.Error):
        zolt.read(one)
    (small,) = zolt.generate("II", 6, 1, seed=2, folder=tmp_path)
    assert zolt.read(small, points=6).shape == (6, 6)
    with pytest.raises(zolt.Error):
        zolt.read(small, points=7)


def test_float32_is_each_text_rounded_to_the_nearest_float(instance_file):
    got = zolt.read(instance_file, dtype=np.float32)
    # No two-decimal text lies near a float's halfway point, so rounding the
    # nearest double again gives the nearest float.
    assert got.dtype == np.float32 and np.array_equal(got, zolt.read(instance_file).astype(np.float32))


def test_array_outlives_everything_that_made_it(instance_file):
    expected = zolt.read(instance_file)[3:7].copy()
    view = zolt.read(instance_file)[3:7]
    gc.collect()
    assert view.base is not None and np.array_equal(view, expected)


def rss_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


def test_memory_is_given_back_with_the_last_array(instance_file):
    zolt.read(instance_file)
    before = rss_bytes()
    for _ in range(30):
        zolt.read(instance_file)  # 8 MB each; kept, they would be 240 MB
    gc.collect()
    assert rss_bytes() - before < 64 * 2**20


@pytest.mark.parametrize(
    "text,message",
    [
        (b"", "empty"),
        (b"1   2    3.08 \r\n1   4   -1.49 \r\n", "line 2"),
        (b"1   2    3.0x \r\n", "line 1"),
    ],
)
def test_malformed_text_is_an_error_naming_the_line(text, message, tmp_path):
    path = tmp_path / "QORI1_3.txt"
    path.write_bytes(text)
    for source in (path, io.BytesIO(text)):
        with pytest.raises(zolt.Error, match=message):
            zolt.read(source)


def test_a_missing_file_is_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError, match="missing.txt"):
        zolt.read(tmp_path / "missing.txt")


def test_text_mode_files_and_other_objects_are_refused(instance_file):
    with open(instance_file) as f, pytest.raises(TypeError, match="binary"):
        zolt.read(f)
    with pytest.raises(TypeError):
        zolt.read(42)


def test_arrays_outlive_the_module(instance_file):
    import subprocess
    import sys

    script = f"""
import gc, sys
import numpy as np
import zolt
read, made = zolt.read({str(instance_file)!r}), zolt.instance("II", {POINTS}, 2, seed=77)
expected = float(zolt.weight_text(made[3, 4]))
for name in [m for m in sys.modules if m == "zolt" or m.startswith("zolt.")]:
    del sys.modules[name]
del zolt
gc.collect()
assert read[3, 4] == expected and read.shape == made.shape == ({POINTS}, {POINTS})
del read, made  # the reader's buffer is freed by the capsule, here
gc.collect()
print("ok")
"""
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert run.returncode == 0 and run.stdout == "ok\n", run.stderr


def test_info_tells_what_the_name_tells(tmp_path):
    (path,) = zolt.generate("II", 3000, 4, folder=tmp_path)
    matrix, info = zolt.read(path, info=True)
    assert info == zolt.ReadInfo(copy=1, copies=1, points=3000, type="II", instance=4, seed=1000)
    with open(path, "rb") as f:
        _, unnamed = zolt.read(f, info=True)
    assert unnamed.type is None and unnamed.copies == 1


def test_read_gives_a_c_contiguous_array_that_is_no_copy(instance_file):
    # The array is the reader's buffer itself: held by a capsule, not a copy
    # made afterwards, and in C order.
    m = zolt.read(instance_file)
    assert m.flags.c_contiguous and not m.flags.f_contiguous
    assert not m.flags.owndata and type(m.base).__name__ == "PyCapsule"


def test_an_array_from_read_can_be_filled_again_as_out(instance_file):
    m = zolt.read(instance_file)
    assert zolt.instance("II", POINTS, 2, seed=77, out=m) is m
    assert m.tobytes() == zolt.read(instance_file).tobytes()
