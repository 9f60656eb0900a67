#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the real tavimo binary on Wayland.

A WAYLAND_DISPLAY with no compositor behind it (and no X display) is refused with one line
and exit code 1. Then Debian's weston runs headless on a socket of its own, and the program,
with no X display to fall back on, opens its window there: through the accessibility bus its
list shows the fixture's stations and the status bar their count; SIGTERM ends it with exit
code 0. Re-runs itself under dbus-run-session (the accessibility bus); every wait is bounded.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys

import e2e_support as e2e
from e2e_support import BOUND


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


def wayland_environment(runtime, name):
    env = {k: v for k, v in e2e.program_environment().items() if k not in ("DISPLAY", "XDG_SESSION_TYPE")}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=name)
    # Under AddressSanitizer: the Wayland client library and Qt's Wayland plugin keep a few
    # hundred bytes to the end, the plugin's frames already unloaded when LeakSanitizer looks,
    # so no suppression can name them. The program's own leaks are looked for in the X11 runs.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    return env


def check_dead_display(arguments, runtime):
    """A name with no socket, and a socket nobody listens on, each give one line and exit 1."""
    stale = os.path.join(runtime, "stale-0")
    with socket.socket(socket.AF_UNIX) as left:
        left.bind(stale)  # bound, never listening: what a compositor that died leaves behind
    for name, platform in (("tavimo-none-0", None), ("stale-0", None), (stale, "wayland")):
        env = wayland_environment(runtime, name)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        run = subprocess.run([arguments.tavimo], env=env, capture_output=True, text=True, timeout=BOUND)
        lines = run.stderr.strip().splitlines()
        if run.returncode != 1 or len(lines) != 1 or name not in lines[0]:
            raise RuntimeError("WAYLAND_DISPLAY=%s: exit %d, stderr %r" % (name, run.returncode, run.stderr))
        print("WAYLAND_DISPLAY=%s:" % name, lines[0])


def start_weston(runtime, name):
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + name,
                               "--no-config", "--width=1280", "--height=1024"],
                              env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def answers():
        if weston.poll() is not None:
            raise RuntimeError("weston ended: %s" % weston.stderr.read().decode(errors="replace"))
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(os.path.join(runtime, name))
                return True
            except OSError:
                return False

    e2e.wait_for(answers, "weston's socket")
    return weston


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    runtime = os.environ["XDG_RUNTIME_DIR"]  # the session's own, as the accessibility bus's
    weston = server = program = None
    folder = None
    try:
        check_dead_display(arguments, runtime)
        weston = start_weston(runtime, "tavimo-wayland-0")
        with open(arguments.fixture, "rb") as f:
            expected = [line[4:] for line in f.read().decode("cp932").split("\n") if line.startswith("NAM=")]
        server, port = e2e.start_server(arguments.server, arguments.fixture)
        folder, tavimo = e2e.program_copy(arguments.tavimo)
        program = e2e.start_program(tavimo, port, env=wayland_environment(runtime, "tavimo-wayland-0"))

        def stations_shown():
            window = e2e.read_window(pyatspi, program.pid)
            if window is None:
                return None
            frames, cells, labels = window
            return window if all(n in cells for n in expected) and "番組数：%d" % len(expected) in labels else None

        frames, cells, labels = e2e.wait_for(stations_shown, "the fixture's stations in the window on Wayland")
        print("window on Wayland:", frames, "status:", labels)
        if "Tavimo" not in frames:
            raise RuntimeError("no window titled Tavimo: %r" % frames)
        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        if server is not None:
            e2e.stop(server)
        if weston is not None:
            e2e.stop(weston)
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
