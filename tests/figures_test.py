# SPDX-License-Identifier: MIT
"""Tests of docs/figures/make.py: its reading of bench.csv and the same bytes on every run."""

import importlib.util
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parent.parent / "docs" / "figures" / "make.py"
HEADER = "# made up\ncontestant,folder,cpus,ratio,low,high\n"


def load_make():
    spec = importlib.util.spec_from_file_location("make_figures", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.mark.parametrize("text, fault", [
    (HEADER + '"zolt generate, 20,000 points",tmpfs,2,1.02,0.95,1.10\nprogram,tmpfs,2,1.3,1.2,1.4\n', None),
    (HEADER + "zolt generate, 20,000 points,tmpfs,2,1.02,0.95,1.10\n", "line 3 has 8 fields, not 6"),
    ("contestant,folder,cpus,ratio\nprogram,tmpfs,2,1.3\n", "expected the header"),
    (HEADER + "program,tmpfs,two,1.3,1.2,1.4\n", "line 3: cpus is not a whole number"),
    (HEADER + "program,tmpfs,2,fast,1.2,1.4\n", "a ratio not a number"),
])
def test_bench_csv(tmp_path, text, fault):
    path = tmp_path / "bench.csv"
    path.write_text(text)
    make = load_make()
    if fault is None:
        rows = make.read_bench(path)
        assert [row["contestant"] for row in rows] == ["zolt generate, 20,000 points", "program"]
        assert rows[0]["high"] == "1.10"
    else:
        with pytest.raises(SystemExit, match=fault):
            make.read_bench(path)


def test_the_chart_is_the_same_bytes_on_every_run(tmp_path):
    pytest.importorskip("matplotlib")
    make = load_make()
    rows = make.read_bench(SCRIPT.parent / "bench.csv")
    pyplot = make.load_matplotlib()
    make.bench_figure(pyplot, rows, tmp_path / "first.svg")
    make.bench_figure(pyplot, rows, tmp_path / "second.svg")
    first = (tmp_path / "first.svg").read_bytes()
    assert first == (tmp_path / "second.svg").read_bytes()
    assert b"<dc:date>" not in first and b"Matplotlib v" not in first
