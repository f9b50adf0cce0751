# SPDX-License-Identifier: MIT
"""Shared fixtures: the C++ reference program and the text of instances."""

import hashlib
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import zolt

SOURCE_DIR = Path(os.environ.get("ZOLT_SOURCE_DIR", Path(__file__).resolve().parents[2]))


def cpp_matrix(type, points, seed, instance, weights="file"):
    """The matrix of the C++ API's fill_instance, from the reference program."""
    reference = os.environ.get("ZOLT_REFERENCE")
    if not reference:
        pytest.skip("ZOLT_REFERENCE names no reference program (run the tests through ctest)")
    extra = ["stored"] if weights == "stored" else []
    run = subprocess.run(
        [reference, "fill", type, str(points), str(seed), str(instance)] + extra, check=True, capture_output=True
    )
    return np.frombuffer(run.stdout, dtype=np.float64).reshape(points, points)


def instance_text(matrix):
    """The file bytes of a matrix's instance, each weight through zolt.weight_text."""
    n = matrix.shape[0]
    upper = matrix[np.triu_indices(n, 1)]
    # Few distinct weights: one weight_text call for each. Told apart by
    # their bits, since -0.0 == 0.0 and the sign of zero shows in the text.
    bits, index = np.unique(upper.view(np.uint64), return_inverse=True)
    tails = [zolt.weight_text(v).encode() + b" \r\n" for v in bits.view(np.float64)]
    seconds = [b"%d   " % (j + 1) for j in range(n)]
    words = list(map(tails.__getitem__, index.tolist()))
    rows = []
    at = 0
    for i in range(n - 1):
        count = n - 1 - i
        head = b"%d   " % (i + 1)
        row = map(bytes.__add__, seconds[i + 1 :], words[at : at + count])
        rows.append(b"".join(map(head.__add__, row)))
        at += count
    return b"".join(rows)


def manifest():
    """File name -> SHA-256 of the forty files of the fixed programs."""
    sums = {}
    for line in (SOURCE_DIR / "SHA256SUMS").read_text().splitlines():
        digest, name = line.split()
        sums[name.lstrip("*")] = digest
    return sums


def sha256(data):
    return hashlib.sha256(data).hexdigest()
