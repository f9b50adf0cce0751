"""zolt.read: instance files back into arrays that own their memory."""

import gc
import io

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
