# SPDX-License-Identifier: GPL-3.0-or-later
"""The bench scripts' run of the whole program: a copy of tavimo in a folder of its own, with
an Events.ini when one is given, against the headline fixture server; its status bar read
through the accessibility bus; its end by SIGTERM timed."""
import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402,F401  (the scripts reach the support through here)


@contextlib.contextmanager
def program_with(build, headline, events=None, stderr=None):
    """Starts the program on the headline bytes `headline` (and Events.ini bytes `events`);
    yields .folder, .program and .started (the monotonic time just before the start). The
    program, the server and the folder are gone afterwards."""
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    directory = program = None
    try:
        if events is not None:
            with open(os.path.join(folder, "Events.ini"), "wb") as f:
                f.write(events)
        headline_file = os.path.join(folder, "headline.dat")
        with open(headline_file, "wb") as f:
            f.write(headline)
        directory, port = e2e.start_server(
            os.path.join(build, "tests/fixtures/headline_fixture_server"), headline_file)
        tavimo = e2e.portable_copy(os.path.join(build, "src/app/tavimo"), folder)
        started = time.monotonic()
        program = e2e.start_program(tavimo, port, stderr=stderr)
        yield types.SimpleNamespace(folder=folder, program=program, started=started)
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


def status_labels(pyatspi, pid):
    """The status bar's texts, without walking the list's rows."""
    labels = []

    def visit(node, depth):
        role = node.getRoleName()
        parent = node.parent
        if role == "label" and parent is not None and parent.getRoleName() == "status bar":
            labels.append(node.name)
        if role == "table" or depth > 30:
            return
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                visit(child, depth + 1)

    try:
        app = e2e.find_application(pyatspi, pid)
        if app is not None:
            visit(app, 0)
    except Exception:  # a window too busy to answer within the bus's reply time-out
        return []
    return labels


def wait_until_counted(pyatspi, program, stations, bound):
    """Waits until the status bar counts `stations`."""
    counted = "番組数：%d" % stations
    e2e.wait_for(lambda: counted in status_labels(pyatspi, program.pid), counted, bound)


def seconds_to_end(program, bound):
    """SIGTERM, and the seconds until the program has ended with exit code 0."""
    sent = time.monotonic()
    program.send_signal(signal.SIGTERM)
    code = program.wait(timeout=bound)
    if code != 0:
        raise RuntimeError("tavimo ended with %d after SIGTERM" % code)
    return time.monotonic() - sent


def accessibility():
    """pyatspi, with the bus's registry reached once before anything is timed."""
    import pyatspi

    pyatspi.Registry.getDesktop(0)
    return pyatspi
