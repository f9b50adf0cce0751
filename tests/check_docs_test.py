# SPDX-License-Identifier: MIT
"""Tests of scripts/check-docs on small Markdown trees of their own."""

import importlib.machinery
import importlib.util
import os
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parent.parent / "scripts" / "check-docs"


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_docs", str(SCRIPT))
    spec = importlib.util.spec_from_loader("check_docs", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


@pytest.fixture
def tree(tmp_path, monkeypatch):
    """A repository of two pages, docs/page.md and docs/other.md, with the checker rooted in it."""
    checker = load_checker()
    monkeypatch.setattr(checker, "ROOT", tmp_path)
    (tmp_path / "docs").mkdir()
    (tmp_path / "docs" / "other.md").write_text(
        "# The `zolt` command\n\n## The C++ API\n\n## Notes\n\n## Notes\n\n```\n# Not a heading\n```\n")
    (tmp_path / "LICENSE").write_text("MIT\n")

    def faults_of(text):
        page = tmp_path / "docs" / "page.md"
        page.write_text(text)
        return checker.check_links(page)

    return faults_of


@pytest.mark.parametrize("text", [
    "[other](other.md)",
    "[licence](../LICENSE)",
    "[folder](../docs)",
    "[command](other.md#the-zolt-command)",
    "[api](other.md#the-c-api)",
    "[second notes](other.md#notes-1)",
    "![picture](other.md \"a title\")",
    "[site](https://example.org/missing.md) and [mail](mailto:someone@example.org)",
    "`[not a link](missing.md)` in a code span",
    "```\n[not a link](missing.md)\n```",
    "[ref]: other.md#notes",
    "# Here\n\n[self](#here)",
])
def test_links_that_resolve(tree, text):
    assert tree(text) == []


@pytest.mark.parametrize("text, fault", [
    ("[gone](missing.md)", "names missing.md, which does not exist"),
    ("[anchor](other.md#nothing)", "docs/other.md has no heading '#nothing'"),
    ("[inside a fence](other.md#not-a-heading)", "has no heading '#not-a-heading'"),
    ("[third notes](other.md#notes-2)", "has no heading '#notes-2'"),
    ("[absolute](/etc/passwd)", "is an absolute path"),
    ("[outside](../../elsewhere)", "does not exist"),
    ("[ref]: missing.md", "names missing.md"),
    ("text\n\n[here](#elsewhere)", "docs/page.md has no heading '#elsewhere'"),
])
def test_links_that_do_not(tree, text, fault):
    faults = tree(text)
    assert len(faults) == 1 and fault in faults[0], faults
    assert faults[0].startswith("docs/page.md:"), faults


def test_a_link_out_of_the_repository_is_refused(tree, tmp_path):
    (tmp_path.parent / "outside.md").write_text("x\n")
    faults = tree("[outside](../../outside.md)")
    assert len(faults) == 1 and "leaves the repository" in faults[0], faults


@pytest.mark.parametrize("block, wanted", [
    ("print(1)   # ' 3.08', as the file writes it\n", [" 3.08"]),
    ("zolt verify f  # prints 'f: ok (1 copy)'\n", ["f: ok (1 copy)"]),
    ("std::printf(x);  // 3.08: points count from 0\n", ["3.08"]),
    ("zolt builds    # the fixed builds\n", []),
    ("# a comment line alone\nimport zolt\n", []),
])
def test_expected_outputs(block, wanted):
    assert load_checker().expected_outputs(block) == wanted


def readme_faults(tmp_path, monkeypatch, text, name="README.md"):
    checker = load_checker()
    monkeypatch.setattr(checker, "ROOT", tmp_path)
    page = tmp_path / name
    page.write_text(text)
    build = Path(os.environ.get("ZOLT_BUILD_DIR", tmp_path / "no-build"))
    return checker.check_blocks(page, build, every_block=name == "README.md")


@pytest.mark.parametrize("text, fault", [
    ("```sh\nls\n```\n", "a code block without a '<!-- check: ... -->' line before it"),
    ("<!-- check: skip -->\n```sh\nls\n```\n", "a skipped block says why"),
    ("<!-- check: maybe -->\n```sh\nls\n```\n", "'maybe' is no check this script knows"),
])
def test_every_readme_block_is_checked_or_says_why_not(tmp_path, monkeypatch, text, fault):
    _, faults = readme_faults(tmp_path, monkeypatch, text)
    assert len(faults) == 1 and fault in faults[0], faults


def test_other_pages_check_only_their_marked_blocks(tmp_path, monkeypatch):
    text = "```sh\nunchecked\n```\n\n<!-- check: skip -->\n```sh\nls\n```\n"
    results, faults = readme_faults(tmp_path, monkeypatch, text, name="page.md")
    assert results == [] and len(faults) == 1 and "page.md:6: a skipped block says why" in faults[0], faults


needs_build = pytest.mark.skipif("ZOLT_BUILD_DIR" not in os.environ, reason="ZOLT_BUILD_DIR names no build")


@needs_build
@pytest.mark.parametrize("text, fault", [
    ("<!-- check: run -->\n```sh\necho hi      # prints 'hi'\n```\n", None),
    ("<!-- check: run -->\n```sh\necho ho      # prints 'hi'\n```\n", "says it prints 'hi'"),
    ("<!-- check: run -->\n```sh\nfalse\n```\n", "failed with status 1"),
    ("<!-- check: run -->\n```sh\nzolt -V\n```\n", None),
    ("<!-- check: run -->\n```python\nimport zolt\nprint(zolt.weight_text(3.08))   # ' 3.08'\n```\n", None),
    ("<!-- check: compile and run -->\n```cpp\n#include <zolt/version.h>\n#include <cstdio>\n"
     "int main() { std::puts(ZOLT_VERSION_STRING); }\n```\n", None),
    ("<!-- check: compile and run -->\n```cpp\nint main() { return undeclared; }\n```\n", "failed with status 1"),
    ("<!-- check: compile -->\n```cpp\n#include <zolt/rng.h>\n\nzolt::Rng rng;\nint unused = 1;  // 17, not printed\n```\n",
     None),
    ("<!-- check: compile -->\n```cpp\n#include <zolt/rng.h>\n\nzolt::VerifyResult v;\n```\n", "failed with status 1"),
    ("<!-- check: instance-head I 3000 1 -->\n```\n1   2    3.08 \\r\\n\n```\n", None),
    ("<!-- check: instance-head I 3000 1 -->\n```\n1   2    3.08 \\n\n```\n", "the instance begins"),
    ("<!-- check: sing -->\n```sh\nls\n```\n", "no check this script knows"),
])
def test_blocks_run_against_the_build(tmp_path, monkeypatch, text, fault):
    _, faults = readme_faults(tmp_path, monkeypatch, text)
    if fault is None:
        assert faults == []
    else:
        assert len(faults) == 1 and fault in faults[0], faults


CITATION = """cff-version: 1.2.0
message: "Cite it."
title: "T"
version: 1.2.3
date-released: 2026-12-20
authors:
  - name: "Maintainers"
preferred-citation:
  type: software
  title: "T"
  version: 1.2.3
  date-released: 2026-12-20
  authors:
    - name: "Maintainers"
"""


@pytest.mark.parametrize("change, fault", [
    (None, None),
    (("title: \"T\"\nversion", "version"), "no 'title'"),
    (("type: software", "type: article"), "of type 'article', not software"),
    (("  version: 1.2.3", "  version: 1.2.4"), "preferred-citation gives version '1.2.4'"),
    (("date-released: 2026-12-20\nauthors", "date-released: 20.12.2026\nauthors"), "no date-released"),
    (("  - name: \"Maintainers\"\npreferred", "  - {}\npreferred"), "an author without a name"),
    (("cff-version: 1.2.0", "cff-version: 1.1.0"), "not '1.2.0'"),
])
def test_citation(tmp_path, monkeypatch, change, fault):
    checker = load_checker()
    monkeypatch.setattr(checker, "ROOT", tmp_path)
    text = CITATION if change is None else CITATION.replace(*change, 1)
    assert text != CITATION or change is None
    (tmp_path / "CITATION.cff").write_text(text)
    faults = checker.check_citation(tmp_path / "CITATION.cff", "1.2.3")
    if fault is None:
        assert faults == []
    else:
        assert len(faults) == 1 and fault in faults[0], faults


SETUP = """#!/usr/bin/env bash
packages=(
  cmake g++ make    # the build
  git               # listing the files
)
install_missing "${packages[@]}"
"""
LISTED = """# Contributing

<!-- generated from scripts/setup by scripts/check-docs --update-dependencies -->
| Debian packages | for |
|---|---|
| `cmake` `g++` `make` | the build |
| `git` | listing the files |
<!-- end of the list from scripts/setup -->

The rest.
"""


@pytest.mark.parametrize("setup_change, page_change, fault", [
    (None, None, None),
    (("  git ", "  git zstd "), None, "differs from scripts/setup's packages"),
    (None, ("| `git` | listing the files |\n", ""), "differs from scripts/setup's packages"),
    (None, ("<!-- end of the list from scripts/setup -->\n", ""), "no list of dependencies"),
    (("# listing the files", ""), None, "'git' has no comment"),
])
def test_the_dependencies_are_made_from_setup(tmp_path, monkeypatch, setup_change, page_change, fault):
    checker = load_checker()
    monkeypatch.setattr(checker, "ROOT", tmp_path)
    setup, page = tmp_path / "setup", tmp_path / "CONTRIBUTING.md"
    setup.write_text(SETUP if setup_change is None else SETUP.replace(*setup_change, 1))
    page.write_text(LISTED if page_change is None else LISTED.replace(*page_change, 1))
    faults = checker.check_dependencies(setup, page)
    if fault is None:
        assert faults == []
    else:
        assert len(faults) == 1 and fault in faults[0], faults


def test_update_makes_the_list_again(tmp_path, monkeypatch):
    checker = load_checker()
    monkeypatch.setattr(checker, "ROOT", tmp_path)
    setup, page = tmp_path / "setup", tmp_path / "CONTRIBUTING.md"
    setup.write_text(SETUP)
    page.write_text(LISTED.replace("| `git` | listing the files |\n", "| `gcc` | old |\n"))
    assert checker.check_dependencies(setup, page, update=True) == []
    assert page.read_text() == LISTED
