#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the real tavimo binary under Xvfb, pointed at the headline fixture server.

Waits until the station list, read through the accessibility bus (AT-SPI), shows the
fixture's stations and the status bar their count, takes a screenshot of the screen and
checks that it is not blank, then ends the program with SIGTERM and expects exit code 0.
Before that, bad options and a missing display must be refused with one line, and --help
and --version must print theirs and exit 0 without a display. Re-runs
itself under dbus-run-session and an Xvfb display of its own, so it needs
no display of its own; every wait is bounded.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import e2e_support as e2e
from e2e_support import BOUND


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--screenshot", required=True)
    return parser.parse_args()


def check_refusals(arguments):
    """Bad options give exit code 2, and no display exit code 1, each with one line."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    cases = [(["--bogus"], 2, "--bogus"),
             (["--directory", "ftp://a.jp"], 2, "ftp://a.jp"),
             (["--directory"], 2, "--directory"),
             ([], 1, "DISPLAY is not set")]
    unreachable = dict(env, DISPLAY=":65000")  # no X server has that number here
    runs = [(env, case) for case in cases] + [(unreachable, ([], 1, '":65000"'))]
    for run_env, (options, code, named) in runs:
        run = subprocess.run([arguments.tavimo] + options, env=run_env, capture_output=True,
                             text=True, timeout=BOUND)
        lines = run.stderr.strip().splitlines()
        if run.returncode != code or len(lines) != 1 or named not in lines[0]:
            raise RuntimeError("tavimo %r: exit %d, stderr %r" % (options, run.returncode, run.stderr))


def check_help_and_version(arguments):
    """--help and --version print to stdout and exit 0 without a display, and make nothing in
    the home."""
    home = tempfile.mkdtemp(prefix="tavimo-help-home-")
    try:
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM") and not k.startswith("XDG_")}
        env["HOME"] = home
        cases = [(["--help"], ["--directory http://HOST[:PORT]", "--version", "http://yp.ladio.net",
                               home + "/.config/tavimo/", home + "/.local/state/tavimo/history.tsv",
                               home + "/Music/Tavimo/", '"portable"']),
                 (["--version"], ["Tavimo 1.00 beta\n"])]
        for options, parts in cases:
            run = subprocess.run([arguments.tavimo] + options, env=env, capture_output=True,
                                 text=True, timeout=BOUND)
            missing = [part for part in parts if part not in run.stdout]
            if run.returncode != 0 or missing or run.stderr:
                raise RuntimeError("tavimo %r: exit %d, missing %r in %r, stderr %r"
                                   % (options, run.returncode, missing, run.stdout, run.stderr))
        if os.listdir(home):
            raise RuntimeError("--help made %r in the home" % os.listdir(home))
    finally:
        shutil.rmtree(home, ignore_errors=True)


def outer(arguments):
    """Starts a session bus and an X server with a free display, and this script in them."""
    check_refusals(arguments)
    check_help_and_version(arguments)
    return e2e.rerun_in_session(__file__)


def fixture_names(path):
    """The NAM values of the headline file, as the list shows them."""
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    return [line[4:] for line in text.split("\n") if line.startswith("NAM=")]


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    expected = fixture_names(arguments.fixture)
    server, port = e2e.start_server(arguments.server, arguments.fixture)
    folder, tavimo = e2e.program_copy(arguments.tavimo)
    program = None
    try:
        program = e2e.start_program(tavimo, port)

        def stations_shown():
            window = e2e.read_window(pyatspi, program.pid)
            if window is None:
                return None
            frames, cells, labels = window
            if all(name in cells for name in expected) and "番組数：%d" % len(expected) in labels:
                return window
            return None

        frames, cells, labels = e2e.wait_for(stations_shown, "the fixture's stations in the list")
        print("window:", frames, "status:", labels)
        if "Tavimo" not in frames:
            raise RuntimeError("no window titled Tavimo: %r" % frames)

        e2e.take_screenshot(arguments.screenshot)
        e2e.check_screenshot(arguments.screenshot)

        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
