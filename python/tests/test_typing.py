# SPDX-License-Identifier: MIT
"""The type stubs as mypy reads them: each dtype gives its own array type,
NumPy integers are taken where ints are, and a set is no list of points."""

import os
import subprocess
import sys
import textwrap

import pytest

pytest.importorskip("mypy")

RIGHT = """
import numpy as np
import numpy.typing as npt

import zolt

a: npt.NDArray[np.float64] = zolt.read("QORI1_3000.txt")
b: npt.NDArray[np.float32] = zolt.read("QORI1_3000.txt", dtype=np.float32)
c: npt.NDArray[np.int16] = zolt.read("QORI1_3000.txt", dtype="int16", copy=np.int64(2))
m, info = zolt.read("QORI1_3000.txt", info=True, dtype=np.int16)
h: npt.NDArray[np.int16] = m
d: npt.NDArray[np.float64] = zolt.instance("I", 3000)
e: npt.NDArray[np.int16] = zolt.instance("I", 3000, dtype=np.int16)
s = zolt.stats("QORI1_3000.txt", copy=np.int64(1))
w: float = zolt.subset_weight(d, [1, 2]) + zolt.subset_weight(d, np.array([1, 2]))
"""

# Each line a fault mypy must find.
WRONG = [
    'x: npt.NDArray[np.float64] = zolt.read("QORI1_3000.txt", dtype=np.int16)',
    'y: npt.NDArray[np.float64] = zolt.instance("I", 3000, dtype=np.float32)',
    'zolt.subset_weight(zolt.instance("I", 30, seed=1), {1, 2})',
]


def mypy(tmp_path, name, code):
    path = tmp_path / name
    path.write_text(textwrap.dedent(code))
    env = dict(os.environ, MYPYPATH=os.environ["PYTHONPATH"].split(os.pathsep)[0])
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--no-incremental", "--cache-dir", os.devnull, str(path)],
        env=env,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        check=False,
    )


def test_stubs_give_each_dtype_its_array_and_refuse_a_set(tmp_path):
    right = mypy(tmp_path, "right.py", RIGHT)
    assert right.returncode == 0, right.stdout
    header = "import numpy as np\nimport numpy.typing as npt\n\nimport zolt\n\n"
    for n, line in enumerate(WRONG):
        wrong = mypy(tmp_path, f"wrong{n}.py", header + line + "\n")
        assert wrong.returncode == 1 and "error:" in wrong.stdout, line
