#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: a start while the running copy ends waits for it and then starts.

A portable copy of the real tavimo binary runs against a headline fixture server that stalls,
so that its end waits a moment for the download it cuts off. SIGTERM begins the end: the copy's
socket for later starts goes, and the copy is then held in its end (SIGSTOP). A second start
raises nothing and leaves not; once the first copy goes on (SIGCONT) and ends with 0, the
second one's window appears, and SIGTERM ends it with 0. Re-runs itself under dbus-run-session
on an Xvfb display of its own; every wait is bounded.
"""
import argparse
import os
import shutil
import signal
import stat
import sys
import tempfile
import time

import e2e_support as e2e

HEADLINE = b"SRV=s.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=station\nGNL=g\n\n"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    return parser.parse_args()


def sockets(folder):
    """The program's sockets for later starts in the runtime folder."""
    return {name for name in os.listdir(folder)
            if name.startswith("tavimo-") and stat.S_ISSOCK(os.lstat(os.path.join(folder, name)).st_mode)}


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)
    work = tempfile.mkdtemp(prefix="tavimo-single-instance-")
    runtime = os.environ["XDG_RUNTIME_DIR"]
    server = first = second = None
    try:
        server, port = e2e.serve_headline(arguments.server, work, HEADLINE, "--mode", "stall")
        folder = os.path.join(work, "program")
        os.makedirs(folder)
        tavimo = e2e.portable_copy(arguments.tavimo, folder)
        before = sockets(runtime)
        first = e2e.start_program(tavimo, port)
        e2e.wait_for(lambda: e2e.read_window(pyatspi, first.pid), "the first copy's window")
        own = e2e.wait_for(lambda: sockets(runtime) - before, "the first copy's socket")

        first.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + e2e.BOUND
        while own & sockets(runtime):
            if time.monotonic() > deadline or first.poll() is not None:
                raise RuntimeError("the first copy kept answering later starts in its end")
            time.sleep(0.005)
        first.send_signal(signal.SIGSTOP)
        if first.poll() is not None:
            raise RuntimeError("the first copy ended before it could be held in its end; rerun")

        second = e2e.start_program(tavimo, port)
        time.sleep(2)  # what the second start does meanwhile is the point
        if second.poll() is not None:
            raise RuntimeError("the second start left with %d while the first ended" % second.returncode)
        if e2e.read_window(pyatspi, second.pid):
            raise RuntimeError("the second copy showed a window while the first still held the folder")
        first.send_signal(signal.SIGCONT)
        code = first.wait(timeout=e2e.BOUND)
        first = None
        if code != 0:
            raise RuntimeError("the first copy ended with %d" % code)
        e2e.wait_for(lambda: e2e.read_window(pyatspi, second.pid), "the second copy's window")
        e2e.end_with_sigterm(second)
        second = None
        print("the second start waited for the first copy's end and started")
        return 0
    finally:
        if first is not None and first.poll() is None:
            first.send_signal(signal.SIGCONT)
        e2e.kill(first)
        e2e.kill(second)
        if server is not None:
            e2e.stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
