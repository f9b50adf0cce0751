# SPDX-License-Identifier: MIT
"""zolt.generate: the command's files, from Python."""

import os

import numpy as np
import pytest

import zolt
from conftest import manifest, sha256


def test_files_are_the_fixed_programs_bytes_and_append(tmp_path):
    paths = zolt.generate("I", 3000, "4", folder=tmp_path)
    assert paths == [os.path.join(tmp_path, "QORI4_3000.txt")]
    once = open(paths[0], "rb").read()
    assert sha256(once) == manifest()["QORI4_3000.txt"]
    zolt.generate("I", 3000, 4, folder=tmp_path)
    assert open(paths[0], "rb").read() == once + once
    zolt.generate("I", 3000, [4], folder=tmp_path, replace=True)
    assert open(paths[0], "rb").read() == once


def test_instance_sets_seeds_and_prefixes(tmp_path):
    paths = zolt.generate("II", 40, "1,3-4", seed=9, folder=str(tmp_path), prefix="X")
    assert [os.path.basename(p) for p in paths] == ["X1_40-s9.txt", "X3_40-s9.txt", "X4_40-s9.txt"]
    assert sorted(os.listdir(tmp_path)) == ["X1_40-s9.txt", "X3_40-s9.txt", "X4_40-s9.txt"]
    assert np.array_equal(zolt.read(paths[1]), zolt.read(zolt.generate("II", 40, range(3, 4), seed=9, folder=tmp_path, prefix="Y")[0]))


def test_npy_files_load_as_the_matrix(tmp_path):
    (path,) = zolt.generate("II", 300, 2, seed=4, folder=tmp_path, npy=True)
    assert path.endswith("QORII2_300-s4.npy")
    assert np.load(path).tobytes() == zolt.instance("II", 300, 2, seed=4).tobytes()
    (stored,) = zolt.generate("II", 300, 2, seed=4, folder=tmp_path, npy=True, replace=True, weights="stored")
    assert np.load(stored).tobytes() == zolt.instance("II", 300, 2, seed=4, weights="stored").tobytes()
    with pytest.raises(zolt.Error, match="weights='stored' needs npy=True"):
        zolt.generate("II", 300, 2, seed=4, folder=tmp_path, weights="stored")


@pytest.mark.parametrize("compress, opener", [("zstd", "zstd"), ("gzip", "gzip")])
def test_compressed_files_decompress_to_the_text(tmp_path, compress, opener):
    import gzip
    import subprocess

    (text,) = zolt.generate("I", 3000, 2, folder=tmp_path / "text")
    (path,) = zolt.generate("I", 3000, 2, folder=tmp_path, compress=compress, level=1)
    assert path == os.path.join(tmp_path, "QORI2_3000.txt." + ("zst" if compress == "zstd" else "gz"))
    if opener == "gzip":
        back = gzip.decompress(open(path, "rb").read())
    else:
        back = subprocess.run(["zstd", "-dc", path], check=True, stdout=subprocess.PIPE).stdout
    assert back == open(text, "rb").read()
    assert zolt.verify(path)


def test_wrong_compression_arguments(tmp_path):
    for kwargs, match in [
        ({"compress": "xz"}, "compress: 'xz' is not None, 'zstd' or 'gzip'"),
        ({"compress": "zstd", "npy": True}, "compress: .npy files are written plain"),
        ({"level": 3}, "level: only compress='zstd' or 'gzip' has levels"),
        ({"compress": "gzip", "level": 10}, "level must be 1 to 9, not 10"),
    ]:
        with pytest.raises(zolt.Error, match=match):
            zolt.generate("I", 10, 1, seed=1, folder=tmp_path, **kwargs)
    assert os.listdir(tmp_path) == []


def test_failures_leave_nothing_behind(tmp_path):
    not_a_folder = tmp_path / "file"
    not_a_folder.write_bytes(b"")
    with pytest.raises(NotADirectoryError):
        zolt.generate("I", 10, 1, seed=1, folder=not_a_folder)
    with pytest.raises(zolt.Error, match="prefix"):
        zolt.generate("I", 10, 1, seed=1, folder=tmp_path, prefix="../x")
    with pytest.raises(zolt.Error, match="instances"):
        zolt.generate("I", 10, "1-", seed=1, folder=tmp_path)
    assert os.listdir(tmp_path) == ["file"]


def test_ctrl_c_leaves_each_file_whole_or_as_it_was(tmp_path):
    import signal
    import subprocess
    import sys
    import time

    run = subprocess.Popen(
        [sys.executable, "-c", f"import zolt; zolt.generate('I', 2000, '1-10', seed=3, folder={str(tmp_path)!r})"],
        stderr=subprocess.PIPE,
        text=True,
    )
    while not os.listdir(tmp_path) and run.poll() is None:
        time.sleep(0.005)
    run.send_signal(signal.SIGINT)
    _, stderr = run.communicate(timeout=60)
    assert run.returncode != 0 and "KeyboardInterrupt" in stderr
    # The file being written when the signal came is taken out again.
    written = sorted(os.listdir(tmp_path))
    assert len(written) < 10
    reference = tmp_path / "reference"
    reference.mkdir()
    numbers = [int(name[len("QORI") : -len("_2000-s3.txt")]) for name in written]
    for name, path in zip(written, zolt.generate("I", 2000, numbers, seed=3, folder=reference) if numbers else []):
        assert open(tmp_path / name, "rb").read() == open(path, "rb").read()


# A bytes path is the file system's own bytes, UTF-8 or not, in every call
# that takes a path; names in messages come back as os.fsdecode gives them.
def test_bytes_paths_that_are_not_utf8(tmp_path):
    folder = os.fsencode(tmp_path) + b"/d\xff"
    [path] = zolt.generate("I", 30, 1, seed=3, folder=folder, prefix=b"P\xfe")
    assert path == os.fsdecode(folder + b"/P\xfe1_30-s3.txt")
    name = folder + b"/P\xfe1_30-s3.txt"
    assert zolt.read(name, points=30).tobytes() == zolt.instance("I", 30, 1, seed=3).tobytes()
    assert zolt.verify(name, type="I", seed=3, prefix=b"P\xfe").ok
    assert zolt.stats(name).points == 30
    with pytest.raises(FileNotFoundError, match="cannot read .*none\udcff.txt"):
        zolt.read(folder + b"/none\xff.txt")
    with pytest.raises(zolt.Error, match="cannot tell the instance of .*P\udcfe1_30-s3.txt"):
        zolt.verify(name)


def test_manifest_tells_the_files_generate_writes(tmp_path):
    for compress in (None, "zstd", "gzip"):
        paths = zolt.generate("I", 300, "1-2", seed=7, folder=tmp_path, compress=compress, replace=True)
        records = zolt.manifest("I", 300, "1-2", seed=7, compress=compress)
        assert [r["file"] for r in records] == [os.path.basename(p) for p in paths]
        for path, r in zip(paths, records):
            data = open(path, "rb").read()
            assert (r["sha256"], r["bytes"]) == (sha256(data), len(data))
            assert r["compression"] == compress and r["points"] == 300 and r["seed"] == 7
            text = zolt.generate("I", 300, r["instance"], seed=7, folder=tmp_path / "plain", replace=True)[0]
            assert r["text_sha256"] == sha256(open(text, "rb").read())
    (fixed,) = zolt.manifest("I", 3000, 4)
    assert fixed["sha256"] == manifest()["QORI4_3000.txt"]
    assert fixed["text_sha256"] == fixed["sha256"] and fixed["part"] is None
    with pytest.raises(zolt.Error, match="level: only compress"):
        zolt.manifest("I", 30, 1, seed=1, level=3)
