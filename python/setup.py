# SPDX-License-Identifier: MIT
"""Builds the extension zolt._core with CMake from the whole source tree.

pip runs this from python/ (an in-tree build); CMake configures the project
one folder up with only what the module needs and builds its one target.
Use Debian's interpreter or a virtual environment made from it: the build
needs NumPy and pybind11 from the system's packages, and nothing else.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent.parent
# The project's one version, from its CMakeLists.txt.
VERSION = re.search(r"project\(zolt VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        configure = [
            "cmake",
            "-S", str(ROOT),
            "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DZOLT_BUILD_PYTHON=ON",
            "-DZOLT_BUILD_TESTS=OFF",
            "-DZOLT_BUILD_BENCH=OFF",
            "-DZOLT_INSTALL=OFF",
            "-DBUILD_SHARED_LIBS=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        jobs = str(len(os.sched_getaffinity(0)))
        subprocess.run(["cmake", "--build", str(build), "--target", "zolt_python", "-j", jobs], check=True)
        built = build / "python" / "zolt" / target.name
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


setup(version=VERSION, ext_modules=[CMakeExtension("zolt._core")], cmdclass={"build_ext": CMakeBuild})
