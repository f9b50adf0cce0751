# SPDX-License-Identifier: MIT
"""The weight of a subset of points of a ZOLT instance, and its best one-point change.

Run with a Python that has NumPy and zolt, for example
    .venv/bin/python examples/python/subset_weight.py
"""

import numpy as np

import zolt

# Instance 1 of ZOLT_instance_I_3000: bit for bit what reading QORI1_3000.txt gives.
d = zolt.instance("I", 3000)
n = d.shape[0]

rng = np.random.default_rng(7)
inside = np.zeros(n, dtype=bool)
inside[rng.choice(n, size=300, replace=False)] = True

# The sum over the pairs inside the subset: each pair once, the diagonal is 0.
weight = d[np.ix_(inside, inside)].sum() / 2

# For every point, the sum of its weights to the subset: adding point p
# changes the total by link[p], removing it by -link[p]. One matrix-vector
# product, then O(N) for each change.
link = d @ inside.astype(d.dtype)
change = np.where(inside, -link, link)
best = int(np.argmax(change))

print(f"{inside.sum()} of {n} points, weight {weight:.4f}")
print(f"best single change: {'remove' if inside[best] else 'add'} point {best + 1} (as numbered in the file), "
      f"weight {weight + change[best]:.4f}")
