# SPDX-License-Identifier: MIT
"""zolt.verify: the command's verdicts, from Python."""

import gzip
import io

import pytest

import zolt


@pytest.fixture()
def instance_file(tmp_path):
    (path,) = zolt.generate("II", 40, 3, seed=6, folder=tmp_path)
    return path


def change_line(path, number, old, new):
    lines = open(path, "rb").read().split(b"\r\n")
    assert old in lines[number - 1]
    lines[number - 1] = lines[number - 1].replace(old, new)
    open(path, "wb").write(b"\r\n".join(lines))


def test_whole_copies_are_ok(instance_file):
    first = zolt.verify(instance_file, seed=6)
    assert (first.ok, first.copies, first.message) == (True, 1, "ok (1 copy)") and first
    zolt.generate("II", 40, 3, seed=6, folder=instance_file.rsplit("/", 1)[0])
    assert zolt.verify(instance_file, seed=6) == zolt.Verdict(True, 2, "ok (2 copies)")


def test_a_departure_is_a_verdict_naming_the_line(instance_file):
    change_line(instance_file, 5, b".", b",")
    got = zolt.verify(instance_file, seed=6)
    assert not got and got.copies == 0 and got.message.startswith("line 5: expected '1   6 ")
    assert str(got) == got.message


def test_overrides_name_the_instance_the_file_should_hold(instance_file, tmp_path):
    assert not zolt.verify(instance_file, seed=6, instance=4)
    assert not zolt.verify(instance_file, seed=7)
    other = tmp_path / "some_name.txt"
    other.write_bytes(open(instance_file, "rb").read())
    assert zolt.verify(other, type="II", points=40, instance=3, seed=6)
    with pytest.raises(zolt.Error, match="give type=, points= and instance="):
        zolt.verify(other)


def test_compressed_files_and_file_objects(instance_file, tmp_path):
    data = open(instance_file, "rb").read()
    packed = tmp_path / "QORII3_40.txt.gz"
    packed.write_bytes(gzip.compress(data))
    assert zolt.verify(packed, seed=6)
    with open(instance_file, "rb") as f:
        assert zolt.verify(f, seed=6).copies == 1
    assert zolt.verify(io.BytesIO(data), type="II", points=40, instance=3, seed=6)
    cut = io.BytesIO(data[:-7])
    assert not zolt.verify(cut, type="II", points=40, instance=3, seed=6)


WRONG_CALLS = [
    (lambda p: zolt.verify(p.replace("QORII", "gone/QORII"), seed=6), FileNotFoundError, "gone"),
    (lambda p: zolt.verify(p.replace("-s6", "")), zolt.Error, "give seed= for"),
    (lambda p: zolt.verify(p, seed=-6), zolt.Error, "seed must be"),
    (lambda p: zolt.verify(p, type="V", seed=6), zolt.Error, "unknown weight type"),
    (lambda p: zolt.verify(io.BytesIO(b""), seed=6), zolt.Error, "cannot tell the instance of <stream>"),
]


@pytest.mark.parametrize("call,exception,message", WRONG_CALLS, ids=[m for _, _, m in WRONG_CALLS])
def test_wrong_calls(instance_file, call, exception, message):
    with pytest.raises(exception, match=message):
        call(instance_file)


def test_a_missing_file_is_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError):
        zolt.verify(tmp_path / "QORI1_3000.txt")


def test_a_part_is_checked_alone_from_its_name(tmp_path):
    # The name tells the part: its lines alone are the instance's here.
    text = open(zolt.generate("II", 40, 3, seed=6, folder=tmp_path)[0], "rb").read()
    lines = text.split(b"\r\n")[:-1]
    part = tmp_path / "QORII3_40-s6.txt.part-2-of-3"
    part.write_bytes(b"".join(line + b"\r\n" for line in lines[260:520]))
    verdict = zolt.verify(part)
    assert verdict.ok and "part 2 of 3, lines 261 to 520" in verdict.message
    part.write_bytes(b"".join(line + b"\r\n" for line in lines[0:260]))
    assert not zolt.verify(part)
