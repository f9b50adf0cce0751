# SPDX-License-Identifier: MIT
"""ZOLT instances in NumPy.

Complete graphs on N points in which every pair of points carries a signed
weight. The benchmark is the file: every function gives, by default, exactly
the doubles that reading the instance's file gives (the double nearest to
each weight's two-decimal text), so that results computed from memory agree
with everyone else's, who read the files::

    import zolt
    d = zolt.instance("I", 5000)         # instance 1 of ZOLT_instance_I_5000
    d[0, 1], zolt.weight_text(d[0, 1])   # -3.41, '-3.41': points 1 and 2 of the file

``weights="stored"`` gives instead the unrounded doubles behind the text, as
the fixed programs store them before writing; their text is the file's,
their values are not.

Points are counted from 0 here, as rows and columns of the matrix; the files
count them from 1. Wrong arguments raise :class:`zolt.Error` (a ValueError)
or TypeError before any work is done; a failing file operation raises the
OSError subclass of its cause (FileNotFoundError, PermissionError, ...).
"""

from __future__ import annotations

import builtins
import dataclasses
import operator
import os
import warnings
from typing import Any, Dict, Iterable, List, Literal, NamedTuple, Optional, SupportsIndex, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _core
from ._core import Error

__version__: str = _core.__version__
Error.__module__ = __name__

__all__ = [
    "Build",
    "CopiesWarning",
    "Error",
    "ReadInfo",
    "SubsetGains",
    "Stats",
    "Verdict",
    "builds",
    "generate",
    "instance",
    "pairs",
    "read",
    "subset_change",
    "subset_weight",
    "stats",
    "verify",
    "weight_text",
]

PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
# "I" or "II" (any case is taken).
TypeName = Literal["I", "II"]
# "file": the values reading the file gives; "stored": the doubles behind the text.
WeightsName = Literal["file", "stored"]
Matrix = Union["npt.NDArray[np.float64]", "npt.NDArray[np.float32]"]

_MAX_INT = 2**31 - 1
_MAX_SEED = 2**32 - 1
_MAX_JOBS = 1024


@dataclasses.dataclass(frozen=True)
class Verdict:
    """What :func:`verify` found: ``ok`` when the file holds one or more whole
    copies of the instance and nothing else, ``copies`` the whole copies
    before the first departure, and ``message`` the verdict in one line, as
    ``zolt verify`` prints it ("ok (2 copies)", "line 5: expected ..."). True
    in a condition exactly when ok."""

    ok: bool
    copies: int
    message: str

    def __bool__(self) -> bool:
        return self.ok

    def __str__(self) -> str:
        return self.message


@dataclasses.dataclass(frozen=True)
class Stats:
    """The numbers that describe an instance, of its file values (each
    weight the double nearest to its text), as ``zolt stats`` prints them:
    the sum is exact, rounded once; the mean is sum / pairs; the standard
    deviation is over all pairs (ddof=0); shares are of the pairs (-0.00 is
    zero, not negative); ``quantiles`` maps 0.05, 0.25, 0.5, 0.75 and 0.95 to
    the values numpy.quantile() gives by default. Without pairs (one point)
    all but points, pairs and sum are NaN."""

    points: int
    pairs: int
    sum: float
    mean: float
    standard_deviation: float
    min: float
    max: float
    negative_share: float
    zero_share: float
    quantiles: Dict[float, float]


class Build(NamedTuple):
    """One of the four fixed programs and the files it writes."""

    program: str
    type: str
    points: int
    seed: int
    prefix: str
    files: Tuple[str, ...]


def _integer(value: Any, name: str, low: int, high: int) -> int:
    # bool is an int to Python (and numpy.bool_ an index), but True points
    # or seed True is a slip.
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be an integer, not {builtins.type(value).__name__}")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {builtins.type(value).__name__}") from None
    if not low <= number <= high:
        raise Error(f"{name} must be {low} to {high}, not {number}")
    return number


def _weight_type(value: Any) -> str:
    if isinstance(value, str) and value.upper() in _core.weight_types:
        return value.upper()
    names = " or ".join(repr(name) for name in _core.weight_types)
    raise Error(f"unknown weight type {value!r}; use {names}")


def _seed(type: str, points: int, seed: Any) -> int:
    if seed is not None:
        return _integer(seed, "seed", 0, _MAX_SEED)
    fixed = _core.fixed_seed(type, points)
    if fixed is None:
        raise Error(f"seed is required: no fixed build has type {type} with {points} points")
    return fixed


def _empty(shape: Union[int, Tuple[int, ...]], dtype: Any) -> np.ndarray:
    # NumPy refuses a size past what it can address with ValueError; that
    # is memory that cannot be had, as MemoryError says for the rest.
    try:
        return np.empty(shape, dtype=dtype)
    except ValueError as e:
        raise MemoryError(f"cannot allocate an array of shape {shape}: {e}") from None


def _stored(weights: Any) -> bool:
    if weights == "file" or weights == "stored":
        return weights == "stored"
    raise Error(f"weights must be 'file' or 'stored', not {weights!r}")


def _jobs(jobs: Any) -> int:
    # None and 0 both mean one thread per CPU, as 0 does in C++.
    return 0 if jobs is None else _integer(jobs, "jobs", 0, _MAX_JOBS)


def _weight_dtype(dtype: Any) -> np.dtype:
    try:
        chosen = np.dtype(dtype)
    except TypeError:
        raise TypeError(f"dtype must be float64 or float32, not {dtype!r}") from None
    if chosen not in (np.dtype(np.float64), np.dtype(np.float32)):
        raise Error(f"dtype must be float64 or float32, not {chosen}")
    return chosen.newbyteorder("=")


def _text_path(path: PathLike, name: str) -> str:
    text = os.fsdecode(os.fspath(path))
    # A NUL would silently cut the name short in the C++ library.
    if "\0" in text:
        raise Error(f"{name} must not contain a NUL character")
    return text


def _read_all(source: Any, caller: str) -> Tuple[bytes, str]:
    reader = getattr(source, "read", None)
    if reader is None:
        raise TypeError(f"{caller}() takes a path or a binary file, not {builtins.type(source).__name__}")
    data = reader()
    if isinstance(data, str):
        raise TypeError(f"{caller}() takes a file opened in binary mode ('rb')")
    name = getattr(source, "name", None)
    return data, (os.fsdecode(name) if isinstance(name, (str, bytes)) else "<stream>")


def _instance_args(type: Any, points: Any, instance: Any, seed: Any) -> Tuple[str, int, int, int]:
    t = _weight_type(type)
    n = _integer(points, "points", 1, _MAX_INT)
    tt = _integer(instance, "instance", 1, _MAX_INT)
    return t, n, _seed(t, n, seed), tt


def instance(
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = 1,
    *,
    seed: Optional[SupportsIndex] = None,
    dtype: Any = np.float64,
    weights: WeightsName = "file",
    jobs: Optional[SupportsIndex] = None,
    out: Optional[np.ndarray] = None,
) -> Matrix:
    """The weight matrix of an instance, N x N and symmetric.

    ``type`` is "I" or "II", ``points`` the number of points N, ``instance``
    the instance number tt from 1 (the tt-th file of a run; numbers above 10
    continue the sequence). ``seed=None`` takes the seed of the fixed build
    with this type and N, and is an error for other sizes. Entry [i, j] is the
    weight of the points i + 1 and j + 1 of the file, bit for bit what
    reading the file gives; ``weights="stored"`` gives the unrounded doubles
    the fixed programs store instead. The diagonal is 0.0.
    ``dtype=numpy.float32`` gives each weight as the nearest float. The array owns its
    memory; it is filled on ``jobs`` threads (None: one per CPU) with the GIL
    released. ``out``, an N x N C-contiguous float64 or float32 array, is
    filled and returned instead of a new array (its dtype is then the one
    used), which saves taking fresh memory for each of many instances.
    """
    t, n, s, tt = _instance_args(type, points, instance, seed)
    stored = _stored(weights)
    threads = _jobs(jobs)
    if out is None:
        out = _empty((n, n), _weight_dtype(dtype))
    elif not isinstance(out, np.ndarray):
        raise TypeError(f"out must be a numpy.ndarray, not {builtins.type(out).__name__}")
    elif out.shape != (n, n) or not (out.flags.c_contiguous and out.flags.writeable and out.flags.aligned):
        raise Error(f"out must be a writable, aligned, C-contiguous {n} x {n} array")
    else:
        _weight_dtype(out.dtype)
    _core.fill(t, n, s, tt, out, threads, stored)
    return out


def pairs(
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = 1,
    *,
    seed: Optional[SupportsIndex] = None,
    dtype: Any = np.float64,
    weights: WeightsName = "file",
    structured: bool = False,
) -> Union[Tuple["npt.NDArray[np.int32]", "npt.NDArray[np.int32]", Matrix], np.ndarray]:
    """The pairs of an instance in file order, for users of the upper triangle.

    Returns three arrays of N(N - 1)/2 elements, ``(i, j, weight)``: the
    points as int32 counted from 0 (i < j; the file's numbers are i + 1 and
    j + 1) and the weights as ``dtype``, the file values unless
    ``weights="stored"``. With ``structured=True``, one array with the fields
    "i", "j" and "weight" instead. The arguments are those of
    :func:`instance`.
    """
    t, n, s, tt = _instance_args(type, points, instance, seed)
    stored = _stored(weights)
    w_dtype = _weight_dtype(dtype)
    count = _core.pair_count(n)
    if structured:
        out = _empty(count, [("i", np.int32), ("j", np.int32), ("weight", w_dtype)])
        _core.fill_pairs(t, n, s, tt, out["i"], out["j"], out["weight"], stored)
        return out
    i = _empty(count, np.int32)
    j = _empty(count, np.int32)
    w = _empty(count, w_dtype)
    _core.fill_pairs(t, n, s, tt, i, j, w, stored)
    return i, j, w


@dataclasses.dataclass(frozen=True)
class ReadInfo:
    """What :func:`read` read: ``copy``, which copy of the instance (from 1),
    ``copies``, how many whole copies the file holds (one per run that
    appended to it), ``points``, N, and what the file's name tells of its
    identity: ``type`` ("I" or "II"), ``instance`` and ``seed`` (the fixed
    build's seed of that type and size), each None when the name tells
    nothing (a stream, another name)."""

    copy: int
    copies: int
    points: int
    type: Optional[str]
    instance: Optional[int]
    seed: Optional[int]


class CopiesWarning(UserWarning):
    """:func:`read` took copy 1 of a file that holds several copies without
    being told which: pass ``copy=`` (or ``info=True``, to be told)."""


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[int] = ...,
    points: Optional[int] = ...,
    dtype: Any = ...,
    jobs: Optional[int] = ...,
    info: Literal[False] = ...,
) -> Matrix: ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[int] = ...,
    points: Optional[int] = ...,
    dtype: Any = ...,
    jobs: Optional[int] = ...,
    info: Literal[True],
) -> Tuple[Matrix, ReadInfo]: ...


def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[int] = None,
    points: Optional[int] = None,
    dtype: Any = np.float64,
    jobs: Optional[int] = None,
    info: bool = False,
) -> Union[Matrix, Tuple[Matrix, ReadInfo]]:
    """An instance file read back as its N x N matrix.

    Takes a path (a regular file, or a FIFO or device such as /dev/stdin,
    read as a stream; ``str``, ``bytes`` or ``os.PathLike``, bytes taken as
    the file system's own name) or a binary file object (anything with
    ``read()`` giving bytes, read to its end first). Gzip and zstd data are
    decompressed on the way. N comes from the file; ``points`` gives it for a
    file that cannot tell it (an instance of one point is empty) and must
    match otherwise. A file that several runs appended to holds several
    copies: ``copy`` chooses one, from 1 (None: the first; reading the first
    of several without ``copy=`` or ``info=True`` warns with
    :class:`CopiesWarning`). ``info=True`` returns ``(matrix, ReadInfo)``,
    which tells the copies and the identity the name gives. Each weight is
    the double (with ``dtype=numpy.float32``, the float) nearest to its
    two-decimal text; the diagonal is 0. The reader is strict: anything that
    is not an instance in the project's format (CR LF or LF line ends)
    raises :class:`zolt.Error` naming the line, such as "QORI1_3000.txt:
    line 7: ...". The array is C-contiguous and holds the reader's memory
    without a copy; the file is read with the GIL released, on ``jobs``
    threads (None or 0: one per CPU) where it is a regular uncompressed file.
    """
    c = 1 if copy is None else _integer(copy, "copy", 1, _MAX_INT)
    n = 0 if points is None else _integer(points, "points", 1, _MAX_INT)
    single = _weight_dtype(dtype) == np.dtype(np.float32)
    threads = _jobs(jobs)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        result = _core.read_file(_text_path(path_or_file, "the path"), c, n, single, threads)
    else:
        data, name = _read_all(path_or_file, "read")
        result = _core.read_text(data, name, c, n, single, threads)
    matrix, got_copy, copies, t, N, s, tt = result
    told = ReadInfo(copy=got_copy, copies=copies, points=N, type=t, instance=tt, seed=s)
    if info:
        return matrix, told
    if copy is None and copies > 1:
        warnings.warn(
            f"the file holds {copies} copies of the instance and copy 1 was read; "
            "pass copy= to choose one, or info=True to be told",
            CopiesWarning,
            stacklevel=2,
        )
    return matrix


def stats(
    path_or_file: Union[PathLike, Any, None] = None,
    *,
    type: Optional[str] = None,
    points: Optional[int] = None,
    instance: int = 1,
    seed: Optional[int] = None,
    copy: int = 1,
    jobs: Optional[int] = None,
) -> Stats:
    """The numbers that describe an instance: of a file (a path or a binary
    file object, read as :func:`read` reads it, with its ``copy``,
    ``points`` and ``jobs``), or, without one, of the instance that
    ``type``, ``points``, ``instance`` and ``seed`` name, as :func:`instance`
    takes them, drawn without a file or a matrix. Computed with the GIL
    released."""
    if path_or_file is None:
        if type is None or points is None:
            raise Error("stats() takes a file, or type and points for an instance without one")
        t, n, s, tt = _instance_args(type, points, instance, seed)
        return Stats(**_core.stats_of_instance(t, n, s, tt))
    if type is not None or seed is not None or instance != 1:
        raise Error("stats(): a file tells its instance; give a file or type, points, instance and seed")
    c = _integer(copy, "copy", 1, _MAX_INT)
    n = 0 if points is None else _integer(points, "points", 1, _MAX_INT)
    threads = _jobs(jobs)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        return Stats(**_core.stats_of_file(_text_path(path_or_file, "the path"), c, n, threads))
    data, name = _read_all(path_or_file, "stats")
    return Stats(**_core.stats_of_text(data, name, c, n, threads))


def _instance_numbers(instances: Any) -> List[int]:
    if isinstance(instances, str):
        numbers = _core.parse_instances(instances)
        if numbers is None:
            raise Error(f"instances: {instances!r} {_core.instance_set_problem(instances)}")
        return numbers
    if isinstance(instances, Iterable):
        numbers = sorted({_integer(tt, "instance", 1, _MAX_INT) for tt in instances})
        if not numbers:
            raise Error("instances: no instance number given")
        return numbers
    return [_integer(instances, "instance", 1, _MAX_INT)]


def generate(
    type: str,
    points: int,
    instances: Union[int, str, Iterable[int]] = range(1, 11),
    *,
    seed: Optional[int] = None,
    folder: PathLike = ".",
    prefix: Optional[str] = None,
    replace: bool = False,
    npy: bool = False,
    weights: str = "file",
    compress: Optional[str] = None,
    level: Optional[int] = None,
    jobs: Optional[int] = None,
    progress: bool = False,
) -> List[str]:
    """Writes instance files as ``zolt generate`` does, and returns their paths.

    ``instances`` is one number, an iterable of numbers, or a text such as
    "7", "1-10" or "1,3,5-7" (all ten by default); ``seed`` as in
    :func:`instance`. The files, named ``<prefix><tt>_<N>.txt`` (prefix
    "QORI" or "QORII" by default), go into ``folder`` and are appended to,
    in exactly the bytes of the fixed programs; with ``replace=True`` each is
    written beside the old one and renamed over it when whole (a new file
    that belongs to the caller; hard links keep the old content). Files are
    appended to only when they hold whole copies of the same instance.
    ``npy=True`` writes ``.npy`` files of the float64 matrix instead, in the
    file values unless ``weights="stored"``. ``compress="zstd"``
    or ``"gzip"`` writes ``<prefix><tt>_<N>.txt.zst`` or ``.txt.gz``,
    compressed on every CPU (``jobs`` threads), at ``level`` (None: 3 for
    zstd, 6 for gzip; 1 to 19 and 1 to 9); appending adds a frame or
    members, so the file decompresses to one copy per run. A failure leaves the
    file as it was and raises (OSError for the file system's causes). A
    terminating signal puts the file being written back as it was, then has
    its usual effect (KeyboardInterrupt for Ctrl-C). Threads writing the same
    file take turns, as processes do. With
    ``progress=True`` a progress line goes to standard error when that is a
    terminal.
    """
    t = _weight_type(type)
    n = _integer(points, "points", 1, _MAX_INT)
    s = _seed(t, n, seed)
    numbers = _instance_numbers(instances)
    stored = _stored(weights)
    if stored and not npy:
        raise Error("weights='stored' needs npy=True: the text files are the same either way")
    where = _text_path(folder, "the folder")
    if not where:
        raise Error("folder: the folder name is empty; '.' is the current folder")
    name_prefix = _core.file_prefix(t) if prefix is None else _text_path(prefix, "the prefix")
    if not name_prefix:
        raise Error("prefix: the prefix is empty; None gives the fixed programs' prefix")
    # The prefix names files in the folder, never a path elsewhere.
    if "/" in name_prefix:
        raise Error(f"prefix: {name_prefix!r} must not contain '/'")
    threads = _jobs(jobs)
    if compress not in (None, "zstd", "gzip"):
        raise Error(f"compress: {compress!r} is not None, 'zstd' or 'gzip'")
    if compress is not None and npy:
        raise Error("compress: .npy files are written plain")
    if level is not None and compress is None:
        raise Error("level: only compress='zstd' or 'gzip' has levels")
    strength = 0 if level is None else _integer(level, "level", 1, 19 if compress == "zstd" else 9)
    # One call per instance: each file is written whole or not at all, and a
    # signal during one puts it back as it was.
    for tt in numbers:
        _core.generate(
            t, n, s, [tt], where, name_prefix, bool(replace), bool(npy), stored, not progress, threads, compress or "", strength
        )
    extension = ".npy" if npy else {None: ".txt", "zstd": ".txt.zst", "gzip": ".txt.gz"}[compress]
    return [os.path.join(where, _core.instance_file_name(name_prefix, tt, n, extension)) for tt in numbers]


def verify(
    path_or_file: Union[PathLike, Any],
    *,
    type: Optional[str] = None,
    points: Optional[int] = None,
    instance: Optional[int] = None,
    seed: Optional[int] = None,
    prefix: Optional[str] = None,
    jobs: Optional[int] = None,
) -> Verdict:
    """Checks a file, byte for byte, against the instance it should hold.

    The instance comes from the file's name, such as QORI7_3000.txt (also
    with .gz or .zst after it), with the fixed build's seed; ``type``,
    ``points``, ``instance``, ``seed`` and ``prefix`` override or complete
    what the name tells, as the options of ``zolt verify`` do. Takes a path
    or a binary file object (read to its end first; named by its ``name``).
    Returns a :class:`Verdict`; a file that departs from the instance is a
    verdict, not an error. Raises :class:`zolt.Error` when the instance
    cannot be told, and OSError when the file cannot be read.
    """
    t = None if type is None else _weight_type(type)
    n = None if points is None else _integer(points, "points", 1, _MAX_INT)
    tt = None if instance is None else _integer(instance, "instance", 1, _MAX_INT)
    s = None if seed is None else _integer(seed, "seed", 0, _MAX_SEED)
    p = None if prefix is None else _text_path(prefix, "the prefix")
    threads = _jobs(jobs)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        result = _core.verify_path(_text_path(path_or_file, "the path"), t, n, tt, s, p, threads)
    else:
        data, name = _read_all(path_or_file, "verify")
        result = _core.verify_text(data, name, t, n, tt, s, p, threads)
    return Verdict(*result)


def builds() -> List[Build]:
    """The four fixed programs: program name, weight type, points, seed, prefix, files."""
    return [Build(p, t, n, s, prefix, tuple(files)) for p, t, n, s, prefix, files in _core.builds()]


def weight_text(weight: float) -> str:
    """The text of a weight as an instance file holds it, such as " 3.08" or "-10.00".

    Takes a real number (int, float or a NumPy scalar of either) whose text
    the format can hold: finite, and below 99.995 in magnitude (at most two
    digits before the point). Raises TypeError for anything else, such as a
    string or a bool, and :class:`zolt.Error` for NaN, infinities and larger
    values.
    """
    if isinstance(weight, (bool, np.bool_)) or not isinstance(weight, (int, float, np.integer, np.floating)):
        raise TypeError(f"weight must be a real number, not {builtins.type(weight).__name__}")
    w = float(weight)
    if not abs(w) < 99.995:
        raise Error(f"weight {w!r} has no text in the instance format (finite, below 99.995 in magnitude)")
    return _core.weight_text(w)


def _matrix(matrix: Any) -> np.ndarray:
    if not isinstance(matrix, np.ndarray):
        raise TypeError(f"matrix must be a numpy.ndarray, not {builtins.type(matrix).__name__}")
    if matrix.ndim != 2 or matrix.shape[0] != matrix.shape[1] or not matrix.flags.c_contiguous:
        raise Error("matrix must be a C-contiguous N x N array, such as zolt.instance or zolt.read give")
    _weight_dtype(matrix.dtype)
    return matrix


def _points(points: Any) -> np.ndarray:
    listed = np.asarray(points)
    if listed.size == 0:
        return np.empty(0, dtype=np.intc)
    if listed.ndim != 1 or listed.dtype.kind not in "iu":
        raise TypeError(f"points must be a one-dimensional array of integers, not {listed.dtype} of shape {listed.shape}")
    return listed.astype(np.intc)


def _point(value: Any, name: str) -> int:
    return _integer(value, name, -(2**31), _MAX_INT)


def subset_weight(matrix: Matrix, points: Any) -> float:
    """The weight of a subset: the sum of the weights of the pairs inside it.

    ``points`` lists the subset's points (from 0, distinct, any order), as an
    array or sequence of integers. The sum is compensated, so that it does not
    depend on the order of the points. O(k^2) for k points. Raises
    :class:`zolt.Error` for a point out of range or listed twice.
    """
    return _core.subset_weight(_matrix(matrix), _points(points))


def subset_change(
    matrix: Matrix, points: Any, *, enter: Optional[SupportsIndex] = None, leave: Optional[SupportsIndex] = None
) -> float:
    """How :func:`subset_weight` changes when ``enter`` joins the subset,
    ``leave`` leaves it, or both at once (a swap). O(k). Raises
    :class:`zolt.Error` for a point out of range, an ``enter`` listed
    already or a ``leave`` not listed."""
    e = None if enter is None else _point(enter, "enter")
    l = None if leave is None else _point(leave, "leave")
    return _core.subset_change(_matrix(matrix), _points(points), e, l)


class SubsetGains:
    """The usual structure of a local search over subsets of an instance.

    Keeps the subset and every point's gain, its total weight to the points
    of the subset (itself left out), so that the change of any move is O(1)
    and a move O(N). ``gains()`` gives all of them as one array, for
    ``numpy.argmax`` and the like. The matrix is kept and must not be changed
    while the structure is used.
    """

    def __init__(self, matrix: Matrix, points: Any = ()) -> None:
        self._matrix = _matrix(matrix)
        self._core = _core.SubsetGains(self._matrix, _points(points))

    @property
    def weight(self) -> float:
        """The weight of the subset."""
        return float(self._core.weight)

    @property
    def points(self) -> np.ndarray:
        """The points of the subset, in no fixed order."""
        return self._core.points

    def __len__(self) -> int:
        return len(self._core)

    def __contains__(self, point: Any) -> bool:
        return self._core.__contains__(_point(point, "point"))

    def gains(self) -> "npt.NDArray[np.float64]":
        """Every point's gain, as a float64 array of N."""
        return self._core.gains()

    def gain(self, point: int) -> float:
        """The total weight between ``point`` and the subset's other points."""
        return self._core.gain(_point(point, "point"))

    def change_entering(self, point: int) -> float:
        """The change of the weight if ``point`` (not in the subset) entered."""
        return self._core.change_entering(_point(point, "point"))

    def change_leaving(self, point: int) -> float:
        """The change of the weight if ``point`` (in the subset) left."""
        return self._core.change_leaving(_point(point, "point"))

    def change_swapping(self, out: int, into: int) -> float:
        """The change if ``out`` (in the subset) left and ``into`` entered."""
        return self._core.change_swapping(_point(out, "out"), _point(into, "into"))

    def enter(self, point: int) -> None:
        """``point`` enters the subset. O(N)."""
        self._core.enter(_point(point, "point"))

    def leave(self, point: int) -> None:
        """``point`` leaves the subset. O(N)."""
        self._core.leave(_point(point, "point"))

    def swap(self, out: int, into: int) -> None:
        """``out`` leaves and ``into`` enters. O(N)."""
        self._core.swap(_point(out, "out"), _point(into, "into"))
