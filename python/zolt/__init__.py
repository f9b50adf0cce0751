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
import fractions
import json
import operator
import os
import warnings
from typing import (
    Any,
    Dict,
    Iterable,
    List,
    Literal,
    NamedTuple,
    Optional,
    Sequence,
    SupportsIndex,
    Tuple,
    Type,
    Union,
    overload,
)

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
    "SubsetMove",
    "Score",
    "Stats",
    "Verdict",
    "builds",
    "generate",
    "instance",
    "manifest",
    "pairs",
    "read",
    "score",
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
# Any of the matrices, the exact int16 hundredths too.
AnyMatrix = Union["npt.NDArray[np.float64]", "npt.NDArray[np.float32]", "npt.NDArray[np.int16]"]
# The dtypes by which the stubs tell the matrix returned.
Float64 = Union[Type[np.float64], Literal["float64"]]
Float32 = Union[Type[np.float32], Literal["float32"]]
Int16 = Union[Type[np.int16], Literal["int16"]]
# Points from 0: a sequence or an array of integers.
Points = Union[Sequence[SupportsIndex], "npt.NDArray[np.integer[Any]]"]

_MAX_INT = 2**31 - 1
_MAX_SEED = 2**32 - 1
_MAX_JOBS = 1024
# zstd's own limit on a frame's window, which zstd_memory= raises as
# --memory does for zolt verify and zolt stats, up to zstd's largest window.
_ZSTD_MEMORY = 2**27
_MAX_ZSTD_MEMORY = 2**31


@dataclasses.dataclass(frozen=True)
class Verdict:
    """What :func:`verify` found: ``ok`` when the file holds one or more whole
    copies of the instance and nothing else, ``copies`` the whole copies
    before the first departure, and ``message`` the verdict in one line, as
    ``zolt verify`` prints it ("ok (2 copies)", "line 5: expected ..."). True
    in a condition exactly when ok.

    Parameters
    ----------
    ok : bool
        Whether the file holds whole copies of the instance and nothing else.
    copies : int
        The whole copies before the first departure.
    message : str
        The verdict in one line.

    Returns
    -------
    Verdict
        Made by :func:`verify`; not meant to be built by hand.

    Raises
    ------
    dataclasses.FrozenInstanceError
        On assigning to a field: a verdict does not change.

    Examples
    --------
    >>> verdict = zolt.Verdict(ok=True, copies=2, message="ok (2 copies)")
    >>> bool(verdict), str(verdict)
    (True, 'ok (2 copies)')
    """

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
    the sum is the exact sum of the texts, from their integer hundredths,
    rounded once (8329.8 for QORI1_3000.txt); the mean is that exact sum
    over the pairs, rounded once; the standard
    deviation is over all pairs (ddof=0); shares are of the pairs (-0.00 is
    zero, not negative); ``quantiles`` maps 0.05, 0.25, 0.5, 0.75 and 0.95 to
    the values numpy.quantile() gives by default. Without pairs (one point)
    all but points, pairs and sum are NaN.

    Parameters
    ----------
    points, pairs : int
        N and N(N - 1)/2.
    sum, mean, standard_deviation, min, max : float
        Of the weights of all pairs.
    negative_share, zero_share : float
        The shares of the pairs below zero and at zero.
    quantiles : dict of float to float
        The 0.05, 0.25, 0.5, 0.75 and 0.95 quantiles.

    Returns
    -------
    Stats
        Made by :func:`stats`; not meant to be built by hand.

    Raises
    ------
    dataclasses.FrozenInstanceError
        On assigning to a field.

    Examples
    --------
    >>> s = zolt.stats(type="I", points=4, seed=7)
    >>> s.points, s.pairs, s.min, s.max, s.negative_share
    (4, 6, -9.47, 6.78, 0.3333333333333333)
    """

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
    """One of the four fixed programs and the files it writes.

    Parameters
    ----------
    program : str
        The program's name.
    type : str
        Its weight type, "I" or "II".
    points : int
        N.
    seed : int
        The seed it draws its instances with.
    prefix : str
        The prefix of its file names.
    files : tuple of str
        The names of the files it writes, instance 1 first.

    Returns
    -------
    Build
        A named tuple, as :func:`builds` gives them.

    Raises
    ------
    AttributeError
        On assigning to a field: a build does not change.

    Examples
    --------
    >>> first = zolt.builds()[0]
    >>> first.program, first.points, first.seed, first.files[0]
    ('ZOLT_instance_I_3000', 3000, 3000, 'QORI1_3000.txt')
    """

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


def _zstd_memory(value: Any) -> int:
    if value is None:
        return _ZSTD_MEMORY
    return max(_ZSTD_MEMORY, _integer(value, "zstd_memory", 1, _MAX_ZSTD_MEMORY))


def _jobs(jobs: Any) -> int:
    # None and 0 both mean one thread per CPU, as 0 does in C++.
    return 0 if jobs is None else _integer(jobs, "jobs", 0, _MAX_JOBS)


def _weight_dtype(dtype: Any, stored: bool = False) -> np.dtype:
    try:
        chosen = np.dtype(dtype)
    except TypeError:
        raise TypeError(f"dtype must be float64, float32 or int16, not {dtype!r}") from None
    if chosen not in (np.dtype(np.float64), np.dtype(np.float32), np.dtype(np.int16)):
        raise Error(f"dtype must be float64, float32 or int16, not {chosen}")
    if stored and chosen == np.dtype(np.int16):
        raise Error("int16 holds the file's hundredths; the stored weights have no int16 form")
    return chosen.newbyteorder("=")


def _text_path(path: PathLike, name: str) -> bytes:
    # The file system's own bytes go to the C++ library, which takes any name
    # the system does, UTF-8 or not.
    raw = os.fsencode(os.fspath(path))
    # A NUL would silently cut the name short in the C++ library.
    if b"\0" in raw:
        raise Error(f"{name} must not contain a NUL character")
    return raw


def _name_prefix(prefix: PathLike) -> bytes:
    raw = _text_path(prefix, "the prefix")
    if not raw:
        raise Error("prefix: the prefix is empty; None gives the fixed programs' prefix")
    # The prefix names files in the folder, never a path elsewhere.
    if b"/" in raw:
        raise Error(f"prefix: {os.fsdecode(raw)!r} must not contain '/'")
    return raw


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


@overload
def instance(  # type: ignore[misc]  # Type[float64] and Type[float32] overlap for mypy
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = ...,
    *,
    seed: Optional[SupportsIndex] = ...,
    dtype: Float64 = ...,
    weights: WeightsName = ...,
    jobs: Optional[SupportsIndex] = ...,
    out: None = ...,
) -> "npt.NDArray[np.float64]": ...


@overload
def instance(
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = ...,
    *,
    seed: Optional[SupportsIndex] = ...,
    dtype: Float32,
    weights: WeightsName = ...,
    jobs: Optional[SupportsIndex] = ...,
    out: None = ...,
) -> "npt.NDArray[np.float32]": ...


@overload
def instance(
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = ...,
    *,
    seed: Optional[SupportsIndex] = ...,
    dtype: Int16,
    weights: Literal["file"] = ...,
    jobs: Optional[SupportsIndex] = ...,
    out: None = ...,
) -> "npt.NDArray[np.int16]": ...


@overload
def instance(
    type: TypeName,
    points: SupportsIndex,
    instance: SupportsIndex = ...,
    *,
    seed: Optional[SupportsIndex] = ...,
    dtype: Any = ...,
    weights: WeightsName = ...,
    jobs: Optional[SupportsIndex] = ...,
    out: Optional[np.ndarray] = ...,
) -> AnyMatrix: ...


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
) -> AnyMatrix:
    """The weight matrix of an instance, N x N and symmetric.

    ``type`` is "I" or "II", ``points`` the number of points N, ``instance``
    the instance number tt from 1 (the tt-th file of a run; numbers above 10
    continue the sequence). ``seed=None`` takes the seed of the fixed build
    with this type and N, and is an error for other sizes. Entry [i, j] is the
    weight of the points i + 1 and j + 1 of the file, bit for bit what
    reading the file gives; ``weights="stored"`` gives the unrounded doubles
    the fixed programs store instead. The diagonal is 0.0.
    ``dtype=numpy.float32`` gives each weight as the nearest float;
    ``dtype=numpy.int16`` the exact form, each weight in whole hundredths
    (100 times the file value, the text without its point; ``w / 100`` is
    the file value), in a quarter of the memory. The array owns its
    memory; it is filled on ``jobs`` threads (None: one per CPU) with the GIL
    released. ``out``, an N x N C-contiguous float64, float32 or int16 array, is
    filled and returned instead of a new array (its dtype is then the one
    used), which saves taking fresh memory for each of many instances.

    Parameters
    ----------
    type : {"I", "II"}
        The weight type (any case).
    points : int
        N, from 1.
    instance : int, default 1
        The instance number tt, from 1.
    seed : int or None, default None
        0 to 2**32 - 1; None: the fixed build's seed for this type and N.
    dtype : numpy.float64, numpy.float32 or numpy.int16, default numpy.float64
        The element type of a new array; int16: hundredths, file values
        only.
    weights : {"file", "stored"}, default "file"
        The file's values, or the doubles stored behind the text.
    jobs : int or None, default None
        Threads, 0 to 1024; None or 0: one per CPU.
    out : numpy.ndarray or None, default None
        An array to fill instead of a new one.

    Returns
    -------
    numpy.ndarray
        The N x N matrix, ``out`` when given.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer (a bool included), a
        ``dtype`` that is no type, or an ``out`` that is no array.
    zolt.Error
        For an unknown type or weights, a number out of range, ``seed=None``
        where no fixed build has this type and N, another dtype, or an
        ``out`` of the wrong shape or layout.
    MemoryError
        When the matrix cannot be had.

    Examples
    --------
    >>> print(zolt.instance("I", 4, seed=7))
    [[ 0.    5.81  2.35  2.17]
     [ 5.81  0.   -3.93  6.78]
     [ 2.35 -3.93  0.   -9.47]
     [ 2.17  6.78 -9.47  0.  ]]
    >>> zolt.instance("II", 4, 2, seed=7, dtype=np.float32).dtype
    dtype('float32')
    >>> zolt.weight_text(zolt.instance("I", 4, seed=7, weights="stored")[0, 1])
    ' 5.81'
    """
    t, n, s, tt = _instance_args(type, points, instance, seed)
    stored = _stored(weights)
    threads = _jobs(jobs)
    if out is None:
        out = _empty((n, n), _weight_dtype(dtype, stored))
    elif not isinstance(out, np.ndarray):
        raise TypeError(f"out must be a numpy.ndarray, not {builtins.type(out).__name__}")
    elif out.shape != (n, n) or not (out.flags.c_contiguous and out.flags.writeable and out.flags.aligned):
        raise Error(f"out must be a writable, aligned, C-contiguous {n} x {n} array")
    else:
        _weight_dtype(out.dtype, stored)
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

    Parameters
    ----------
    type, points, instance, seed, dtype, weights
        As :func:`instance` takes them.
    structured : bool, default False
        One structured array instead of three.

    Returns
    -------
    tuple of three numpy.ndarray, or numpy.ndarray
        ``(i, j, weight)``, or the structured array.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer, or a ``dtype`` that
        is no type.
    zolt.Error
        For the wrong values :func:`instance` refuses.
    MemoryError
        When the arrays cannot be had.

    Examples
    --------
    >>> i, j, w = zolt.pairs("I", 4, seed=7)
    >>> i, j
    (array([0, 0, 0, 1, 1, 2], dtype=int32), array([1, 2, 3, 2, 3, 3], dtype=int32))
    >>> print(w)
    [ 5.81  2.35  2.17 -3.93  6.78 -9.47]
    >>> zolt.pairs("I", 4, seed=7, structured=True)[3]
    (1, 2, -3.93)
    """
    t, n, s, tt = _instance_args(type, points, instance, seed)
    stored = _stored(weights)
    w_dtype = _weight_dtype(dtype, stored)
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
    nothing (a stream, another name).

    Parameters
    ----------
    copy, copies, points : int
        The copy read, the whole copies and N.
    type : str or None
        "I" or "II", from the name.
    instance, seed : int or None
        From the name.

    Returns
    -------
    ReadInfo
        Made by ``read(..., info=True)``; not meant to be built by hand.

    Raises
    ------
    dataclasses.FrozenInstanceError
        On assigning to a field.

    Examples
    --------
    >>> import io
    >>> text = b"1   2    5.81 \\r\\n" * 2
    >>> matrix, told = zolt.read(io.BytesIO(text), copy=2, info=True)
    >>> told
    ReadInfo(copy=2, copies=2, points=2, type=None, instance=None, seed=None)
    """

    copy: int
    copies: int
    points: int
    type: Optional[str]
    instance: Optional[int]
    seed: Optional[int]


class CopiesWarning(UserWarning):
    """:func:`read` took copy 1 of a file that holds several copies without
    being told which: pass ``copy=`` or ``info=True``, to be told.
    (:func:`stats` needs no choice: it checks that every copy is the same.)

    Parameters
    ----------
    message : str
        What was read, and how to choose.

    Returns
    -------
    CopiesWarning
        Issued through :func:`warnings.warn`.

    Raises
    ------
    CopiesWarning
        Where a warnings filter turns it into an error.

    Examples
    --------
    >>> import io, warnings
    >>> with warnings.catch_warnings():
    ...     warnings.simplefilter("error", zolt.CopiesWarning)
    ...     zolt.read(io.BytesIO(b"1   2    5.81 \\r\\n" * 2))
    Traceback (most recent call last):
    zolt.CopiesWarning: the file holds 2 copies of the instance and copy 1 was read; pass copy= to choose one, or info=True to be told
    """


@overload
def read(  # type: ignore[misc]  # Type[float64] and Type[float32] overlap for mypy
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Float64 = ...,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[False] = ...,
) -> "npt.NDArray[np.float64]": ...


@overload
def read(  # type: ignore[misc]  # Type[float64] and Type[float32] overlap for mypy
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Float64 = ...,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[True],
) -> Tuple["npt.NDArray[np.float64]", ReadInfo]: ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Float32,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[False] = ...,
) -> "npt.NDArray[np.float32]": ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Float32,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[True],
) -> Tuple["npt.NDArray[np.float32]", ReadInfo]: ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Int16,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[False] = ...,
) -> "npt.NDArray[np.int16]": ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Int16,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[True],
) -> Tuple["npt.NDArray[np.int16]", ReadInfo]: ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Any = ...,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[False] = ...,
) -> AnyMatrix: ...


@overload
def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = ...,
    points: Optional[SupportsIndex] = ...,
    dtype: Any = ...,
    jobs: Optional[SupportsIndex] = ...,
    zstd_memory: Optional[SupportsIndex] = ...,
    info: Literal[True],
) -> Tuple[AnyMatrix, ReadInfo]: ...


def read(
    path_or_file: Union[PathLike, Any],
    *,
    copy: Optional[SupportsIndex] = None,
    points: Optional[SupportsIndex] = None,
    dtype: Any = np.float64,
    jobs: Optional[SupportsIndex] = None,
    zstd_memory: Optional[SupportsIndex] = None,
    info: bool = False,
) -> Union[AnyMatrix, Tuple[AnyMatrix, ReadInfo]]:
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
    two-decimal text, or with ``dtype=numpy.int16`` its whole hundredths
    (the text without its point); the diagonal is 0. The reader is strict: anything that
    is not an instance in the project's format (CR LF or LF line ends)
    raises :class:`zolt.Error` naming the line, such as "QORI1_3000.txt:
    line 7: ...". The array is C-contiguous and holds the reader's memory
    without a copy; the file is read with the GIL released, on ``jobs``
    threads (None or 0: one per CPU) where it is a regular uncompressed file.

    Parameters
    ----------
    path_or_file : str, bytes, os.PathLike or binary file object
        What to read.
    copy : int or None, default None
        The copy to read, from 1; None: the first.
    points : int or None, default None
        N, for a file that cannot tell it.
    dtype : numpy.float64, numpy.float32 or numpy.int16, default numpy.float64
        The element type of the matrix; int16: whole hundredths.
    jobs : int or None, default None
        Threads, 0 to 1024; None or 0: one per CPU.
    zstd_memory : int or None, default None
        The largest window, in bytes, that a zstd frame may ask for, as
        ``--memory`` of ``zolt verify`` and ``zolt stats`` (and ``zstd -d``)
        takes it: 2**30 reads a ``zstd --long=30`` file. None: zstd's own
        limit, 128 MiB, which a smaller value does not lower; at most 2**31.
    info : bool, default False
        Return a :class:`ReadInfo` with the matrix.

    Returns
    -------
    numpy.ndarray, or tuple of numpy.ndarray and ReadInfo
        The N x N matrix, with what was read when ``info=True``.

    Raises
    ------
    TypeError
        For a source that is neither a path nor a binary file object, or an
        integer argument that is not an integer.
    zolt.Error
        For a file that is not an instance, a ``copy`` it does not hold, a
        ``points`` it contradicts, another dtype, a ``zstd_memory`` out of
        range, or a zstd frame whose window is beyond ``zstd_memory``
        (the message tells the window, as zstd does).
    OSError
        The subclass of its cause (FileNotFoundError, PermissionError, ...)
        when the file cannot be read.
    MemoryError
        When the matrix cannot be had.

    Warns
    -----
    CopiesWarning
        When copy 1 of several is read without ``copy=`` or ``info=True``.

    Examples
    --------
    >>> import os, tempfile
    >>> with tempfile.TemporaryDirectory() as folder:
    ...     path, = zolt.generate("I", 4, 3, seed=7, folder=folder)
    ...     matrix, told = zolt.read(path, info=True)
    >>> bool((matrix == zolt.instance("I", 4, 3, seed=7)).all())
    True
    >>> told
    ReadInfo(copy=1, copies=1, points=4, type='I', instance=3, seed=7)
    """
    c = 1 if copy is None else _integer(copy, "copy", 1, _MAX_INT)
    n = 0 if points is None else _integer(points, "points", 1, _MAX_INT)
    element = _weight_dtype(dtype).name
    threads = _jobs(jobs)
    window = _zstd_memory(zstd_memory)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        result = _core.read_file(_text_path(path_or_file, "the path"), c, n, element, threads, window)
    else:
        data, name = _read_all(path_or_file, "read")
        result = _core.read_text(data, name, c, n, element, threads, window)
    matrix, got_copy, copies, t, N, s, tt = result
    told = ReadInfo(copy=got_copy, copies=copies, points=N, type=t, instance=tt, seed=s)
    if info:
        return matrix, told
    if copy is None:
        _warn_of_copies(copies, "pass copy= to choose one, or info=True to be told")
    return matrix


def _warn_of_copies(copies: int, how: str) -> None:
    # copy 1 taken unasked from several.
    if copies > 1:
        warnings.warn(
            f"the file holds {copies} copies of the instance and copy 1 was read; {how}",
            CopiesWarning,
            stacklevel=3,
        )


def stats(
    path_or_file: Union[PathLike, Any, None] = None,
    *,
    type: Optional[str] = None,
    points: Optional[SupportsIndex] = None,
    instance: int = 1,
    seed: Optional[int] = None,
    copy: Optional[SupportsIndex] = None,
    jobs: Optional[SupportsIndex] = None,
    zstd_memory: Optional[SupportsIndex] = None,
) -> Stats:
    """The numbers that describe an instance: of a file (a path or a binary
    file object, read as :func:`read` reads it, with its ``copy``,
    ``points``, ``jobs`` and ``zstd_memory``), or, without one, of the instance that
    ``type``, ``points``, ``instance`` and ``seed`` name, as :func:`instance`
    takes them, drawn without a file or a matrix. Computed with the GIL
    released.

    Parameters
    ----------
    path_or_file : str, bytes, os.PathLike, binary file object or None
        The file; None: the instance that the other arguments name.
    type, points, instance, seed
        As :func:`instance` takes them, without a file; with one, only
        ``points`` may be given, as :func:`read` takes it.
    copy : int or None, default None
        The copy of the file, from 1; None: the first. Every copy a file
        holds must be the first again (else zolt.Error names the line where
        one departs), so that any copy gives the same numbers.
    jobs : int or None, default None
        Threads for reading the file; None or 0: one per CPU.
    zstd_memory : int or None, default None
        As :func:`read` takes it: the largest zstd window, in bytes.

    Returns
    -------
    Stats
        The numbers of the instance.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer, or a source that is
        neither a path nor a binary file object.
    zolt.Error
        For neither a file nor type and points, both a file and
        ``type``, ``seed`` or ``instance``, the wrong values
        :func:`instance` refuses, a file :func:`read` refuses, or a file
        whose copies are not all the same instance.
    OSError
        The subclass of its cause when the file cannot be read.

    Examples
    --------
    >>> s = zolt.stats(type="I", points=4, seed=7)
    >>> s.pairs, round(s.sum, 2), s.quantiles[0.5]
    (6, 3.71, 2.26)
    """
    if path_or_file is None:
        if type is None or points is None:
            raise Error("stats() takes a file, or type and points for an instance without one")
        t, n, s, tt = _instance_args(type, points, instance, seed)
        numbers = _core.stats_of_instance(t, n, s, tt)
        del numbers["copies"]
        return Stats(**numbers)
    if type is not None or seed is not None or instance != 1:
        raise Error("stats(): a file tells its instance; give a file or type, points, instance and seed")
    c = 1 if copy is None else _integer(copy, "copy", 1, _MAX_INT)
    n = 0 if points is None else _integer(points, "points", 1, _MAX_INT)
    threads = _jobs(jobs)
    window = _zstd_memory(zstd_memory)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        numbers = _core.stats_of_file(_text_path(path_or_file, "the path"), c, n, threads, window)
    else:
        data, name = _read_all(path_or_file, "stats")
        numbers = _core.stats_of_text(data, name, c, n, threads, window)
    del numbers["copies"]
    return Stats(**numbers)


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

    Parameters
    ----------
    type : {"I", "II"}
        The weight type (any case).
    points : int
        N, from 1.
    instances : int, str or iterable of int, default range(1, 11)
        The instance numbers.
    seed : int or None, default None
        As in :func:`instance`.
    folder : str, bytes or os.PathLike, default "."
        Where the files go.
    prefix : str or None, default None
        The start of the file names; None: "QORI" or "QORII".
    replace : bool, default False
        Replace each file instead of appending to it.
    npy : bool, default False
        Write ``.npy`` files of the matrix.
    weights : {"file", "stored"}, default "file"
        The values of the ``.npy`` files.
    compress : {None, "zstd", "gzip"}, default None
        Compress the text files.
    level : int or None, default None
        The compression level.
    jobs : int or None, default None
        Threads for compressing; None or 0: one per CPU.
    progress : bool, default False
        Show a progress line.

    Returns
    -------
    list of str
        The paths of the files, in the order of their instance numbers.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer.
    zolt.Error
        For a wrong argument (unknown type, number out of range, an empty
        folder name or prefix, a prefix with "/", ``weights="stored"``
        without ``npy=True``, compression of ``.npy`` files, a ``level``
        without ``compress``), and for a file that holds something other
        than whole copies of the same instance.
    OSError
        The subclass of its cause when a file cannot be written.
    KeyboardInterrupt
        For Ctrl-C, once the file being written is back as it was.

    Examples
    --------
    >>> import os, tempfile
    >>> with tempfile.TemporaryDirectory() as folder:
    ...     paths = zolt.generate("I", 4, "1-2", seed=7, folder=folder)
    ...     again = zolt.generate("I", 4, 1, seed=7, folder=folder)  # appends
    ...     print([os.path.basename(p) for p in paths])
    ...     print(open(paths[0], "rb").read().count(b"\\n"))
    ...     print(zolt.verify(paths[0]))  # the name tells the seed
    ['QORI1_4-s7.txt', 'QORI2_4-s7.txt']
    12
    ok (2 copies)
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
    name_prefix = os.fsencode(_core.file_prefix(t)) if prefix is None else _name_prefix(prefix)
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
    return [
        os.fsdecode(os.path.join(where, name_prefix + os.fsencode(_core.instance_file_name("", t, n, s, tt, extension))))
        for tt in numbers
    ]


def manifest(
    type: str,
    points: int,
    instances: Union[int, str, Iterable[int]] = range(1, 11),
    *,
    seed: Optional[int] = None,
    prefix: Optional[str] = None,
    compress: Optional[str] = None,
    level: Optional[int] = None,
    jobs: Optional[int] = None,
) -> List[Dict[str, Any]]:
    """The records of the files :func:`generate` writes with the same arguments, without them.

    As ``zolt manifest --json`` gives them, from the same code: the bytes of
    each file are made as :func:`generate` makes them and hashed as they
    come, never written. One dict per file, in the order of the instance
    numbers, with the keys "file" (its name), "type", "points", "seed",
    "instance", "part" (None), "lines", "compression" (None, "zstd" or
    "gzip") and "level", "bytes" and "sha256" of the file, "text_bytes" and
    "text_sha256" of its text before compression, and "zolt" (the version).

    Parameters
    ----------
    type, points, instances, seed, prefix, compress, level, jobs
        As for :func:`generate`.

    Returns
    -------
    list of dict
        A record per file.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer.
    zolt.Error
        For a wrong argument, as :func:`generate`.

    Examples
    --------
    >>> (r,) = zolt.manifest("I", 4, 1, seed=7)
    >>> r["file"], r["bytes"], r["sha256"][:16]
    ('QORI1_4-s7.txt', 96, '45126f8102b28551')
    """
    t = _weight_type(type)
    n = _integer(points, "points", 1, _MAX_INT)
    s = _seed(t, n, seed)
    numbers = _instance_numbers(instances)
    name_prefix = os.fsencode(_core.file_prefix(t)) if prefix is None else _name_prefix(prefix)
    if compress not in (None, "zstd", "gzip"):
        raise Error(f"compress: {compress!r} is not None, 'zstd' or 'gzip'")
    if level is not None and compress is None:
        raise Error("level: only compress='zstd' or 'gzip' has levels")
    strength = 0 if level is None else _integer(level, "level", 1, 19 if compress == "zstd" else 9)
    records: List[Dict[str, Any]] = json.loads(
        _core.manifest_json(t, n, s, numbers, name_prefix, _jobs(jobs), compress or "", strength)
    )
    return records


def verify(
    path_or_file: Union[PathLike, Any],
    *,
    type: Optional[str] = None,
    points: Optional[int] = None,
    instance: Optional[int] = None,
    seed: Optional[int] = None,
    prefix: Optional[str] = None,
    jobs: Optional[int] = None,
    zstd_memory: Optional[int] = None,
) -> Verdict:
    """Checks a file, byte for byte, against the instance it should hold.

    The instance comes from the file's name, such as QORI7_3000.txt or
    QORI7_300-s42.txt (also with .gz or .zst after it; a name without a
    seed has the fixed build's); a part's name, such as
    QORI7_300-s42.txt.part-2-of-3, has only that part's lines checked.
    ``type``,
    ``points``, ``instance``, ``seed`` and ``prefix`` override or complete
    what the name tells, as the options of ``zolt verify`` do. Takes a path
    or a binary file object (read to its end first; named by its ``name``).
    Returns a :class:`Verdict`; a file that departs from the instance is a
    verdict, not an error. Raises :class:`zolt.Error` when the instance
    cannot be told, and OSError when the file cannot be read.

    Parameters
    ----------
    path_or_file : str, bytes, os.PathLike or binary file object
        The file to check.
    type : {"I", "II"} or None, default None
        The weight type; None: from the name.
    points, instance : int or None, default None
        N and tt; None: from the name.
    seed : int or None, default None
        None: the name's seed, or the fixed build's.
    prefix : str or None, default None
        The prefix of the name, for a name that does not start with "QORI"
        or "QORII".
    jobs : int or None, default None
        Threads; None or 0: one per CPU.
    zstd_memory : int or None, default None
        As :func:`read` takes it: the largest zstd window, in bytes, as
        ``zolt verify --memory``.

    Returns
    -------
    Verdict
        True exactly when the file holds whole copies and nothing else.

    Raises
    ------
    TypeError
        For an integer argument that is not an integer, or a source that is
        neither a path nor a binary file object.
    zolt.Error
        When the instance cannot be told from the name and the arguments,
        or for an argument out of range.
    OSError
        The subclass of its cause (FileNotFoundError, ...) when the file
        cannot be read.

    Examples
    --------
    >>> import io
    >>> good = b"1   2    5.81 \\r\\n"
    >>> zolt.verify(io.BytesIO(good), type="I", points=2, instance=1, seed=7)
    Verdict(ok=True, copies=1, message='ok (1 copy)')
    >>> print(zolt.verify(io.BytesIO(good.replace(b"5", b"6")), type="I", points=2, instance=1, seed=7))
    line 1: expected '1   2    5.81 ', found '1   2    6.81 '
    """
    t = None if type is None else _weight_type(type)
    n = None if points is None else _integer(points, "points", 1, _MAX_INT)
    tt = None if instance is None else _integer(instance, "instance", 1, _MAX_INT)
    s = None if seed is None else _integer(seed, "seed", 0, _MAX_SEED)
    p = None if prefix is None else _name_prefix(prefix)
    threads = _jobs(jobs)
    window = _zstd_memory(zstd_memory)
    if isinstance(path_or_file, (str, bytes, os.PathLike)):
        result = _core.verify_path(_text_path(path_or_file, "the path"), t, n, tt, s, p, threads, window)
    else:
        data, name = _read_all(path_or_file, "verify")
        result = _core.verify_text(data, name, t, n, tt, s, p, threads, window)
    return Verdict(*result)


def builds() -> List[Build]:
    """The four fixed programs: program name, weight type, points, seed, prefix, files.

    Parameters
    ----------
    None

    Returns
    -------
    list of Build
        One for each fixed program.

    Raises
    ------
    None
        It only lists what the library holds.

    Examples
    --------
    >>> [(b.type, b.points, b.seed) for b in zolt.builds()]
    [('I', 3000, 3000), ('I', 5000, 5000), ('II', 5000, 10000), ('II', 3000, 1000)]
    """
    return [Build(p, t, n, s, prefix, tuple(files)) for p, t, n, s, prefix, files in _core.builds()]


def weight_text(weight: float) -> str:
    """The text of a weight as an instance file holds it, such as " 3.08" or "-10.00".

    Takes a real number (int, float or a NumPy scalar of either) whose text
    the format can hold: finite, and below 99.995 in magnitude (at most two
    digits before the point). Raises TypeError for anything else, such as a
    string or a bool, and :class:`zolt.Error` for NaN, infinities and larger
    values.

    Parameters
    ----------
    weight : int, float, numpy.integer or numpy.floating
        The weight.

    Returns
    -------
    str
        Its text, six characters with the sign's place.

    Raises
    ------
    TypeError
        For anything but a real number, such as a string or a bool.
    zolt.Error
        For NaN, infinities and magnitudes of 99.995 and more.

    Examples
    --------
    >>> zolt.weight_text(3.08), zolt.weight_text(-10), zolt.weight_text(np.float32(0.5))
    (' 3.08', '-10.00', ' 0.50')
    >>> zolt.weight_text(100.0)
    Traceback (most recent call last):
    zolt.Error: weight 100.0 has no text in the instance format (finite, below 99.995 in magnitude)
    """
    if isinstance(weight, (bool, np.bool_)) or not isinstance(weight, (int, float, np.integer, np.floating)):
        raise TypeError(f"weight must be a real number, not {builtins.type(weight).__name__}")
    try:
        w = float(weight)
    except OverflowError:
        raise Error("weight is beyond any float; it has no text in the instance format (finite, below 99.995 in magnitude)") from None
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


def _points(points: Any, n: int) -> np.ndarray:
    listed = np.asarray(points)
    if listed.size == 0:
        return np.empty(0, dtype=np.intc)
    if listed.ndim != 1 or listed.dtype.kind not in "iu":
        raise TypeError(f"points must be a one-dimensional array of integers, not {listed.dtype} of shape {listed.shape}")
    # Checked before the conversion to C int, which would wrap 2**32 + 5 to 5.
    outside = (listed < 0) | (listed >= n)
    if outside.any():
        value = listed[int(np.argmax(outside))]
        raise Error(f"subset of an instance: point {value} is not one of the {n} points (0 to {n - 1})")
    return listed.astype(np.intc)


def _point(value: Any, name: str) -> int:
    return _integer(value, name, -(2**31), _MAX_INT)


def subset_weight(matrix: Matrix, points: Points) -> float:
    """The weight of a subset: the sum of the weights of the pairs inside it.

    ``points`` lists the subset's points (from 0, distinct, any order), as an
    array or sequence of integers. The sum is compensated, so that it does not
    depend on the order of the points. O(k^2) for k points. Raises
    :class:`zolt.Error` for a point out of range or listed twice.

    Parameters
    ----------
    matrix : numpy.ndarray
        A C-contiguous N x N float64 or float32 matrix, such as
        :func:`instance` or :func:`read` gives.
    points : array_like of int
        The subset.

    Returns
    -------
    float
        The weight of the subset (0.0 for fewer than two points).

    Raises
    ------
    TypeError
        For a matrix that is no array, or points that are not integers.
    zolt.Error
        For a point out of range or listed twice, or a matrix of the wrong
        shape, layout or dtype.

    Examples
    --------
    >>> d = zolt.instance("I", 4, seed=7)
    >>> round(zolt.subset_weight(d, [0, 2, 3]), 2)  # 2.35 + 2.17 - 9.47
    -4.95
    """
    return _core.subset_weight(_matrix(matrix), _points(points, len(matrix)))


def subset_change(
    matrix: Matrix, points: Points, *, enter: Optional[SupportsIndex] = None, leave: Optional[SupportsIndex] = None
) -> float:
    """How :func:`subset_weight` changes when ``enter`` joins the subset,
    ``leave`` leaves it, or both at once (a swap). O(k). Raises
    :class:`zolt.Error` for a point out of range, an ``enter`` listed
    already or a ``leave`` not listed.

    Parameters
    ----------
    matrix : numpy.ndarray
        A C-contiguous N x N float64 or float32 matrix, such as
        :func:`instance` or :func:`read` gives.
    points : array_like of int
        The subset.
    enter, leave : int or None, default None
        The point that enters and the point that leaves; at least one.

    Returns
    -------
    float
        The new weight less the old.

    Raises
    ------
    TypeError
        For a matrix that is no array, or points that are not integers.
    zolt.Error
        For the points above, neither ``enter`` nor ``leave``, or a matrix
        of the wrong shape, layout or dtype.

    Examples
    --------
    >>> d = zolt.instance("I", 4, seed=7)
    >>> round(zolt.subset_change(d, [0, 2], enter=3), 2)  # 2.17 - 9.47
    -7.3
    >>> round(zolt.subset_change(d, [0, 2], enter=1, leave=0), 2)  # -3.93 - 2.35
    -6.28
    """
    e = None if enter is None else _point(enter, "enter")
    l = None if leave is None else _point(leave, "leave")
    return _core.subset_change(_matrix(matrix), _points(points, len(matrix)), e, l)


@dataclasses.dataclass(frozen=True)
class Score:
    """A subset scored exactly, as ``zolt score`` prints it: ``points``, the
    total weight of the pairs inside in whole ``hundredths`` (exact;
    ``weight`` is the float nearest to it), the weight per point as an
    exact :class:`fractions.Fraction` and as ``per_point_text``, rounded
    once from it to six decimals (ties to even), and, when a claim was
    given, whether it holds and the true value at its precision.

    Parameters
    ----------
    subset : str
        The subset file.
    points, hundredths : int
        The subset's size and exact total weight in hundredths.
    weight : float
        ``hundredths / 100``.
    per_point : fractions.Fraction
        The total per point, exactly.
    per_point_text : str
        That fraction to six decimals.
    claim_holds : bool or None
        Whether the claim holds; None without one.
    claim_actual : str or None
        The claimed quantity's true value at the claim's decimals.

    Returns
    -------
    Score
        Made by :func:`score`.

    Raises
    ------
    dataclasses.FrozenInstanceError
        On assigning to a field.

    Examples
    --------
    >>> zolt.Score("s.txt", 2, -139, -1.39, fractions.Fraction(-139, 200), "-0.695000", None, None).weight
    -1.39
    """

    subset: str
    points: int
    hundredths: int
    weight: float
    per_point: fractions.Fraction
    per_point_text: str
    claim_holds: Optional[bool]
    claim_actual: Optional[str]


def score(
    instance_file: Union[PathLike, None],
    subset: PathLike,
    *,
    type: Optional[str] = None,
    points: Optional[int] = None,
    instance: int = 1,
    seed: Optional[int] = None,
    claim: Optional[str] = None,
    jobs: Optional[int] = None,
    zstd_memory: Optional[int] = None,
) -> Score:
    """A subset checked exactly, as ``zolt score`` checks it: the subset file
    ``subset`` (point numbers from 1, separated by blanks or line ends, ``#``
    comments) on the instance of ``instance_file`` (read as
    :func:`read` reads it, in whole hundredths) or, with ``instance_file``
    None, of ``type``, ``points``, ``instance`` and ``seed``. ``claim``,
    "weight=VALUE" or "per-point=VALUE", is checked at the precision VALUE
    was written with.

    Parameters
    ----------
    instance_file : str, bytes, os.PathLike or None
        The instance file; None: the instance the keywords name.
    subset : str, bytes or os.PathLike
        The subset file.
    type, points, instance, seed
        As :func:`instance` takes them, without a file.
    claim : str or None, default None
        "weight=VALUE" or "per-point=VALUE", VALUE a decimal number such as
        -1234.56, read as ``zolt score --claim`` reads it.
    jobs : int or None, default None
        Threads for reading the instance file; None or 0: one per CPU.
    zstd_memory : int or None, default None
        As :func:`read` takes it, for the instance file.

    Returns
    -------
    Score
        The numbers of the subset.

    Raises
    ------
    zolt.Error
        For a subset file at fault (its line named), a claim of another
        form (before anything is read), or the wrong values :func:`instance` and :func:`read` refuse.
    OSError
        The subclass of its cause when a file cannot be read.

    Examples
    --------
    >>> import os, tempfile
    >>> with tempfile.TemporaryDirectory() as folder:
    ...     best = os.path.join(folder, "best.txt")
    ...     with open(best, "w") as f:
    ...         _ = f.write("1 2 # the first two points\\n")
    ...     s = zolt.score(None, best, type="I", points=4, seed=7, claim="weight=5.81")
    >>> s.points, s.hundredths, s.per_point, s.claim_holds
    (2, 581, Fraction(581, 200), True)
    """
    per_point, value = None, ""
    if claim is not None:
        per_point, value = _core.parse_claim(str(claim))
    if instance_file is None:
        if type is None or points is None:
            raise Error("score() takes an instance file, or type and points for an instance without one")
        t, n, s, tt = _instance_args(type, points, instance, seed)
        matrix = _empty((n, n), np.int16)
        _core.fill(t, n, s, tt, matrix, _jobs(jobs), False)
    else:
        if type is not None or points is not None or seed is not None or instance != 1:
            raise Error("score(): the instance file tells its instance; give a file or type and points")
        matrix = read(instance_file, dtype=np.int16, jobs=jobs, zstd_memory=zstd_memory)
    path = _text_path(subset, "the subset path")
    k, hundredths, numerator, denominator, text = _core.score_file(matrix, path)
    holds, actual = None, None
    if per_point is not None:
        holds, actual = _core.check_claim(k, hundredths, numerator, denominator, per_point, value)
    return Score(
        os.fsdecode(path), k, hundredths, hundredths / 100, fractions.Fraction(numerator, denominator), text, holds, actual
    )


class SubsetMove(NamedTuple):
    """A move of a local search and the change of the subset's weight it
    makes: ``enter``, the point that enters, ``leave``, the point that
    leaves (None where none does).

    Parameters
    ----------
    enter, leave : int or None
        The points, from 0.
    change : float
        The change of the weight.

    Returns
    -------
    SubsetMove
        Made by the scans of :class:`SubsetGains`.

    Raises
    ------
    None
        A plain record.

    Examples
    --------
    >>> zolt.SubsetMove(enter=3, leave=None, change=1.5).enter
    3
    """

    enter: Optional[int]
    leave: Optional[int]
    change: float


class SubsetGains:
    """The usual structure of a local search over subsets of an instance.

    Keeps the subset and every point's gain, its total weight to the points
    of the subset (itself left out), so that the change of any move is O(1)
    and a move O(N). ``gains()`` gives all of them as one array, for
    ``numpy.argmax`` and the like. The matrix is kept and must not be changed
    while the structure is used.

    Parameters
    ----------
    matrix : numpy.ndarray
        A C-contiguous N x N float64 or float32 matrix, such as
        :func:`instance` or :func:`read` gives.
    points : array_like of int, default ()
        The subset to start from.

    Returns
    -------
    SubsetGains
        The structure, which keeps a reference to ``matrix``.

    Raises
    ------
    TypeError
        For a matrix that is no array, or points that are not integers.
    zolt.Error
        For a point out of range or listed twice, or a matrix of the wrong
        shape, layout or dtype.

    Examples
    --------
    >>> d = zolt.instance("I", 4, seed=7)
    >>> g = zolt.SubsetGains(d, [0, 2])
    >>> round(g.weight, 2), len(g), 2 in g
    (2.35, 2, True)
    >>> int(np.argmax(g.gains()))
    0
    >>> g.swap(0, 1)
    >>> sorted(g.points.tolist()), round(g.weight, 2)
    ([1, 2], -3.93)
    """

    def __init__(self, matrix: Matrix, points: Points = ()) -> None:
        self._matrix = _matrix(matrix)
        self._core = _core.SubsetGains(self._matrix, _points(points, len(self._matrix)))

    @property
    def weight(self) -> float:
        """The weight of the subset.

        Parameters
        ----------
        None

        Returns
        -------
        float
            The sum of the weights of the pairs inside the subset.

        Raises
        ------
        None
            It gives a kept value.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> round(g.weight, 2)
        2.35
        """
        return float(self._core.weight)

    @property
    def points(self) -> np.ndarray:
        """The points of the subset, in no fixed order.

        Parameters
        ----------
        None

        Returns
        -------
        numpy.ndarray
            A new int32 array of the points.

        Raises
        ------
        None
            It copies a kept list.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> sorted(g.points.tolist())
        [0, 2]
        """
        return self._core.points

    def __len__(self) -> int:
        return len(self._core)

    def __contains__(self, point: Any) -> bool:
        return self._core.__contains__(_point(point, "point"))

    def gains(self, outside: bool = False) -> "npt.NDArray[np.float64]":
        """Every point's gain, as a float64 array of N; with ``outside=True``
        the gains of the points outside the subset only, the members' entries
        ``-inf``, so that ``argmax`` is the best point to add.

        Parameters
        ----------
        outside : bool, default False
            Put the members' gains out of reach.

        Returns
        -------
        numpy.ndarray
            A new float64 array: entry p is ``gain(p)``.

        Raises
        ------
        None
            It copies kept values.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> print(g.gains())
        [ 2.35  1.88  2.35 -7.3 ]
        """
        return self._core.gains(bool(outside))

    def best_entering(self) -> "SubsetMove":
        """The best point to add, with the change it makes (ties to the
        lowest point); ``enter`` None and change 0 when all points are in.

        Parameters
        ----------
        None

        Returns
        -------
        SubsetMove
            ``enter``, ``leave`` (None) and ``change``.

        Raises
        ------
        None
            It scans kept gains.

        Examples
        --------
        >>> m = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2]).best_entering()
        >>> m.enter, m.leave, round(m.change, 2)
        (1, None, 1.88)
        """
        return SubsetMove(*self._core.best_entering())

    def best_leaving(self) -> "SubsetMove":
        """The best point to take out, with its change (ties to the lowest
        point); ``leave`` None and change 0 for the empty subset.

        Parameters
        ----------
        None

        Returns
        -------
        SubsetMove
            ``enter`` (None), ``leave`` and ``change``.

        Raises
        ------
        None
            It scans kept gains.

        Examples
        --------
        >>> m = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2]).best_leaving()
        >>> m.enter, m.leave, round(m.change, 2)
        (None, 0, -2.35)
        """
        return SubsetMove(*self._core.best_leaving())

    def best_swap(self) -> "SubsetMove":
        """The best swap of a point inside for one outside, with its change,
        from every one of the k (N - k) swaps, in the C++ library's
        vectorised scan (ties to the lowest leaving, then entering point);
        both None and change 0 when there is no swap.

        Parameters
        ----------
        None

        Returns
        -------
        SubsetMove
            ``enter``, ``leave`` and ``change``.

        Raises
        ------
        None
            It scans kept gains.

        Examples
        --------
        >>> m = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2]).best_swap()
        >>> m.enter, m.leave, round(m.change, 2)
        (1, 2, 3.46)
        """
        return SubsetMove(*self._core.best_swap())

    def gain(self, point: int) -> float:
        """The total weight between ``point`` and the subset's other points.

        Parameters
        ----------
        point : int
            A point, from 0.

        Returns
        -------
        float
            The gain of ``point``.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> round(g.gain(1), 2)  # 5.81 - 3.93
        1.88
        """
        return self._core.gain(_point(point, "point"))

    def change_entering(self, point: int) -> float:
        """The change of the weight if ``point`` (not in the subset) entered.

        Parameters
        ----------
        point : int
            A point outside the subset.

        Returns
        -------
        float
            The new weight less the old; the subset stays as it is.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range or in the subset.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> round(g.change_entering(3), 2)
        -7.3
        """
        return self._core.change_entering(_point(point, "point"))

    def change_leaving(self, point: int) -> float:
        """The change of the weight if ``point`` (in the subset) left.

        Parameters
        ----------
        point : int
            A point of the subset.

        Returns
        -------
        float
            The new weight less the old; the subset stays as it is.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range or not in the subset.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> round(g.change_leaving(0), 2)
        -2.35
        """
        return self._core.change_leaving(_point(point, "point"))

    def change_swapping(self, out: int, into: int) -> float:
        """The change if ``out`` (in the subset) left and ``into`` entered.

        Parameters
        ----------
        out : int
            A point of the subset.
        into : int
            A point outside it.

        Returns
        -------
        float
            The new weight less the old; the subset stays as it is.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range, an ``out`` not in the subset or an
            ``into`` in it.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> round(g.change_swapping(0, 1), 2)
        -6.28
        """
        return self._core.change_swapping(_point(out, "out"), _point(into, "into"))

    def enter(self, point: int) -> None:
        """``point`` enters the subset. O(N).

        Parameters
        ----------
        point : int
            A point outside the subset.

        Returns
        -------
        None
            The subset and the gains change in place.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range or in the subset already.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> g.enter(3)
        >>> len(g), round(g.weight, 2)
        (3, -4.95)
        """
        self._core.enter(_point(point, "point"))

    def leave(self, point: int) -> None:
        """``point`` leaves the subset. O(N).

        Parameters
        ----------
        point : int
            A point of the subset.

        Returns
        -------
        None
            The subset and the gains change in place.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range or not in the subset.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> g.leave(0)
        >>> sorted(g.points.tolist()), round(g.gain(0), 2)
        ([2], 2.35)
        """
        self._core.leave(_point(point, "point"))

    def swap(self, out: int, into: int) -> None:
        """``out`` leaves and ``into`` enters. O(N).

        Parameters
        ----------
        out : int
            A point of the subset.
        into : int
            A point outside it.

        Returns
        -------
        None
            The subset and the gains change in place.

        Raises
        ------
        TypeError
            For a point that is not an integer.
        zolt.Error
            For a point out of range, an ``out`` not in the subset or an
            ``into`` in it.

        Examples
        --------
        >>> g = zolt.SubsetGains(zolt.instance("I", 4, seed=7), [0, 2])
        >>> g.swap(0, 1)
        >>> sorted(g.points.tolist()), round(g.weight, 2)
        ([1, 2], -3.93)
        """
        self._core.swap(_point(out, "out"), _point(into, "into"))
