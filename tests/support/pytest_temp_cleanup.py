# SPDX-License-Identifier: MIT
"""A pytest plugin (-p pytest_temp_cleanup): the session's --basetemp folder is
removed after a run that passed, and kept after one that failed, to be looked
at. Some tests write instances of hundreds of MB there."""

import shutil


def pytest_sessionfinish(session, exitstatus):
    basetemp = session.config.getoption("basetemp")
    if basetemp and exitstatus == 0:
        shutil.rmtree(basetemp, ignore_errors=True)
