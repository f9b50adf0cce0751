# SPDX-License-Identifier: MIT
"""zolt.generate and the long calls answer signals as the zolt command does."""

import fcntl
import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import zolt

# Large enough that a copy takes a good part of a second to write.
POINTS = 6000


def one_copy(folder):
    (path,) = zolt.generate("I", POINTS, 1, seed=5, folder=folder)
    return path, os.path.getsize(path)


def start_generate(folder, code="zolt.generate('I', %d, 1, seed=5, folder=%r)"):
    script = "import zolt\n" + code % (POINTS, str(folder))
    return subprocess.Popen([sys.executable, "-c", script], stderr=subprocess.PIPE, text=True)


def wait_for_size(path, size, run):
    while run.poll() is None and (not os.path.exists(path) or os.path.getsize(path) <= size):
        time.sleep(0.002)
    assert run.poll() is None, "the run ended before the signal could be sent"


@pytest.mark.parametrize("sig", [signal.SIGTERM, signal.SIGHUP, signal.SIGINT])
def test_a_signal_during_a_file_cuts_it_back_then_takes_its_effect(tmp_path, sig):
    path, size = one_copy(tmp_path)
    before = open(path, "rb").read()
    run = start_generate(tmp_path)
    # The second copy is being written: the signal must not leave part of it.
    wait_for_size(path, size, run)
    run.send_signal(sig)
    _, stderr = run.communicate(timeout=60)
    # An uncaught KeyboardInterrupt ends Python by SIGINT too.
    assert run.returncode == -sig, stderr
    assert ("KeyboardInterrupt" in stderr) == (sig == signal.SIGINT)
    assert open(path, "rb").read() == before
    assert os.listdir(tmp_path) == [os.path.basename(path)]


def test_a_new_file_is_removed_again(tmp_path):
    run = start_generate(tmp_path)
    wait_for_size(tmp_path / "QORI1_6000-s5.txt", 0, run)
    run.send_signal(signal.SIGTERM)
    run.communicate(timeout=60)
    assert run.returncode == -signal.SIGTERM
    assert os.listdir(tmp_path) == []


def test_the_handlers_are_the_callers_again_afterwards(tmp_path):
    seen = []
    before = {sig: signal.getsignal(sig) for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
    previous = signal.signal(signal.SIGUSR1, lambda sig, frame: seen.append(sig))
    try:
        zolt.generate("I", 30, 1, seed=1, folder=tmp_path)
        zolt.verify(tmp_path / "QORI1_30-s1.txt")
        assert {sig: signal.getsignal(sig) for sig in before} == before
        os.kill(os.getpid(), signal.SIGUSR1)
        time.sleep(0.01)
        assert seen == [signal.SIGUSR1]
    finally:
        signal.signal(signal.SIGUSR1, previous)


def test_a_handler_of_the_callers_own_runs_and_the_call_raises(tmp_path):
    # A handler that only notes the signal: the file is still put back, and
    # the call that did not do its work says so.
    path, size = one_copy(tmp_path)
    code = (
        "import signal, sys\n"
        "signal.signal(signal.SIGTERM, lambda s, f: print('handled', file=sys.stderr))\n"
        "try:\n"
        "    zolt.generate('I', %d, 1, seed=5, folder=%r)\n"
        "except InterruptedError as e:\n"
        "    print('raised', e, file=sys.stderr)\n"
    )
    run = start_generate(tmp_path, code)
    wait_for_size(path, size, run)
    run.send_signal(signal.SIGTERM)
    _, stderr = run.communicate(timeout=60)
    assert run.returncode == 0
    assert stderr.splitlines() == ["handled", "raised interrupted by SIGTERM"]
    assert os.path.getsize(path) == size


def test_a_read_that_waits_on_a_fifo_stops_at_ctrl_c(tmp_path):
    fifo = tmp_path / "QORI1_30.txt"
    os.mkfifo(fifo)
    run = subprocess.Popen(
        [sys.executable, "-c", f"import zolt; zolt.read({str(fifo)!r})"], stderr=subprocess.PIPE, text=True
    )
    # A writer that opens the FIFO and sends half a line, then nothing.
    writer = os.open(fifo, os.O_WRONLY)
    os.write(writer, b"1   2  ")
    time.sleep(0.3)
    run.send_signal(signal.SIGINT)
    try:
        _, stderr = run.communicate(timeout=30)
    finally:
        os.close(writer)
    assert run.returncode == -signal.SIGINT and "KeyboardInterrupt" in stderr


def test_threads_take_turns_with_a_file_as_processes_do(tmp_path):
    start = threading.Barrier(2)
    failures = []

    def run():
        start.wait()
        try:
            zolt.generate("I", 3000, 1, folder=tmp_path)
        except Exception as e:  # noqa: BLE001 - reported below
            failures.append(e)

    threads = [threading.Thread(target=run) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    assert failures == []
    assert zolt.verify(tmp_path / "QORI1_3000.txt").message == "ok (2 copies)"


# Readers that keep a file busy, each taking its shared lock again and
# again, do not keep a writer out: the writer gets the file once the reads
# before it end, in this process and from another, and readers that come
# after it wait behind it.
@pytest.mark.parametrize("writer", ["thread", "process"])
def test_readers_do_not_starve_a_writer(tmp_path, writer):
    (path,) = zolt.generate("I", 2000, 1, seed=5, folder=tmp_path)
    stop = threading.Event()

    def read():
        while not stop.is_set():
            zolt.verify(path, seed=5, jobs=1)

    readers = [threading.Thread(target=read) for _ in range(3)]
    for r in readers:
        r.start()
    try:
        time.sleep(0.3)
        if writer == "thread":
            done = threading.Event()
            append = threading.Thread(target=lambda: (zolt.generate("I", 2000, 1, seed=5, folder=tmp_path), done.set()))
            append.start()
            # Starved, it waited for minutes; each read takes milliseconds.
            assert done.wait(60), "the writer did not get the file"
            append.join()
        else:
            code = f"import zolt; zolt.generate('I', 2000, 1, seed=5, folder={str(tmp_path)!r})"
            subprocess.run([sys.executable, "-c", code], check=True, timeout=60)
    finally:
        stop.set()
        for r in readers:
            r.join(timeout=60)
    assert zolt.verify(path, seed=5).copies == 2


def test_a_folder_removed_while_waiting_is_told_once(tmp_path):
    folder = tmp_path / "out"
    folder.mkdir()
    held = open(folder / "QORI1_3000.txt", "wb")
    fcntl.flock(held, fcntl.LOCK_EX)
    failure = []

    def run():
        try:
            zolt.generate("I", 3000, 1, folder=folder)
        except OSError as e:
            failure.append(e)

    writer = threading.Thread(target=run, daemon=True)
    writer.start()
    time.sleep(0.3)
    os.remove(folder / "QORI1_3000.txt")
    os.rmdir(folder)
    held.close()
    writer.join(timeout=60)
    assert not writer.is_alive(), "still trying after a minute"
    assert len(failure) == 1 and isinstance(failure[0], FileNotFoundError)
    assert str(failure[0]).startswith(f"[Errno 2] cannot create {folder}/QORI1_3000.txt")


def test_empty_folder_and_prefix_are_refused(tmp_path):
    with pytest.raises(zolt.Error, match="folder: the folder name is empty"):
        zolt.generate("I", 3, 1, seed=1, folder="")
    with pytest.raises(zolt.Error, match="prefix: the prefix is empty"):
        zolt.generate("I", 3, 1, seed=1, folder=tmp_path, prefix="")
    with pytest.raises(zolt.Error, match="'4294967295' is out of range"):
        zolt.generate("I", 3, "4294967295", seed=1, folder=tmp_path)
    assert os.listdir(tmp_path) == []


# The interpreter exits while a daemon thread is inside a call: the call
# stops and puts its file back (or has finished it), and the exit is the
# script's own, never an abort, and silent: the thread does not come back
# into the interpreter being taken down, to report an InterruptedError
# there, nor starts another call.
EXIT_DURING = {
    "generate": "zolt.generate('I', %d, 1, seed=5, folder=folder)",
    "zstd": "zolt.generate('I', %d, 1, seed=5, folder=folder, compress='zstd')",
    "verify": "zolt.verify(path, seed=5)",
    "instance": "zolt.instance('I', %d, 1, seed=5)",
    "again": "while True: zolt.verify(path, seed=5)",
}


@pytest.mark.parametrize("call", list(EXIT_DURING))
def test_an_exit_during_a_call_in_a_daemon_thread(tmp_path, call):
    path, size = one_copy(tmp_path)
    target = path + (".zst" if call == "zstd" else "")
    if call == "zstd":
        zolt.generate("I", POINTS, 1, seed=5, folder=tmp_path, compress="zstd")
    before = open(target, "rb").read()
    work = EXIT_DURING[call] % POINTS if "%d" in EXIT_DURING[call] else EXIT_DURING[call]
    script = f"""
import os, threading, time, zolt
folder, path, target = {str(tmp_path)!r}, {path!r}, {target!r}
started = threading.Event()
def work():
    started.set()
    {work}
threading.Thread(target=work, daemon=True).start()
started.wait()
if {call in ("generate", "zstd")!r}:
    # Until the new copy is being written.
    while os.path.getsize(target) <= {len(before)}:
        time.sleep(0.001)
else:
    time.sleep(0.05)
"""
    run = subprocess.run([sys.executable, "-c", script], stderr=subprocess.PIPE, text=True, timeout=120)
    assert run.returncode == 0, run.stderr
    assert run.stderr == ""
    after = open(target, "rb").read()
    assert after == before or zolt.verify(target, seed=5).copies == 2
    assert after[: len(before)] == before
    assert sorted(os.listdir(tmp_path)) == sorted({os.path.basename(path), os.path.basename(target)})
