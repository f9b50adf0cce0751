# SPDX-License-Identifier: MIT
"""The package's docstrings: their examples run and print what they show,
and every public callable documents its parameters, result, errors and use."""

import doctest
import inspect
import re

import numpy as np
import pytest

import zolt

SECTIONS = ("Parameters", "Returns", "Raises", "Examples")

# zolt.Error is the extension's exception; its one-line docstring is set there.
DOCUMENTED = sorted(name for name in zolt.__all__ if name != "Error")


def public_callables():
    for name in DOCUMENTED:
        yield name, getattr(zolt, name)
    for name, member in vars(zolt.SubsetGains).items():
        if not name.startswith("_"):
            yield f"SubsetGains.{name}", member


def test_examples_run_and_print_what_they_show():
    # The examples take `zolt` and `np` as imported, as the numpydoc
    # convention has it for NumPy.
    results = doctest.testmod(
        zolt, extraglobs={"zolt": zolt, "np": np}, optionflags=doctest.NORMALIZE_WHITESPACE, report=True
    )
    assert results.failed == 0, f"{results.failed} of {results.attempted} doctest examples failed (see above)"
    # One example a callable at least: a run of none would pass unnoticed.
    assert results.attempted >= len(list(public_callables()))


@pytest.mark.parametrize("name, member", list(public_callables()), ids=lambda v: v if isinstance(v, str) else "")
def test_every_public_callable_has_the_four_sections(name, member):
    doc = inspect.getdoc(member.fget if isinstance(member, property) else member) or ""
    found = [line for line in SECTIONS if re.search(rf"^{line}\n-{{{len(line)}}}$", doc, re.MULTILINE)]
    assert found == list(SECTIONS), f"{name}: sections {found}, want {list(SECTIONS)} in this order"
    examples = doc.split("Examples\n--------", 1)[1]
    assert ">>> " in examples, f"{name}: Examples holds no >>> line"
