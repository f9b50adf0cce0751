# SPDX-License-Identifier: MIT
# The compiled core of the zolt package; the package's own functions check
# the arguments and are the ones to call.
from typing import List, Optional, Tuple

import numpy as np

__version__: str
weight_types: Tuple[str, ...]

class Error(ValueError): ...

def builds() -> List[Tuple[str, str, int, int, str, Tuple[str, ...]]]: ...
def fixed_seed(type: str, points: int) -> Optional[int]: ...
def file_prefix(type: str) -> str: ...
def instance_file_name(prefix: str, instance: int, points: int, extension: str) -> str: ...
def pair_count(points: int) -> int: ...
def weight_text(weight: float) -> str: ...
def fill(type: str, points: int, seed: int, instance: int, out: np.ndarray, jobs: int, stored: bool) -> None: ...
def fill_pairs(
    type: str, points: int, seed: int, instance: int, i: np.ndarray, j: np.ndarray, weight: np.ndarray, stored: bool
) -> None: ...
def read_file(path: str, copy: int, points: int, float32: bool, threads: int) -> np.ndarray: ...
def read_text(data: bytes, name: str, copy: int, points: int, float32: bool, threads: int) -> np.ndarray: ...
def generate(
    type: str,
    points: int,
    seed: int,
    instances: List[int],
    folder: str,
    prefix: str,
    replace: bool,
    npy: bool,
    stored: bool,
    quiet: bool,
    jobs: int,
    compress: str,
    level: int,
) -> None: ...
def verify_path(
    path: str,
    type: Optional[str],
    points: Optional[int],
    instance: Optional[int],
    seed: Optional[int],
    prefix: Optional[str],
    threads: int,
) -> Tuple[bool, int, str]: ...
def verify_text(
    data: bytes,
    name: str,
    type: Optional[str],
    points: Optional[int],
    instance: Optional[int],
    seed: Optional[int],
    prefix: Optional[str],
    threads: int,
) -> Tuple[bool, int, str]: ...
def parse_instances(text: str) -> Optional[List[int]]: ...
def instance_set_problem(text: str) -> str: ...
