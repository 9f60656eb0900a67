#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: every process the real tavimo binary starts can be stopped.

The program runs on an Xvfb display of its own with no session bus, so that D-Bus autolaunches
one (dbus-launch and its dbus-daemon), against the headline fixture server. This script is a
child subreaper, so the autolaunched processes, which leave the program's tree, stay in its
own. Once the bus is up, no process started under the script (the bus's, the program's
helpers) has SIGTERM or SIGINT in its SigBlk; SIGTERM ends the program (exit code 0) and then each of
the bus's processes. Every wait is bounded.
"""
import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile

import e2e_support as e2e

PR_SET_CHILD_SUBREAPER = 36
SHUTDOWN_BITS = (1 << (signal.SIGTERM - 1)) | (1 << (signal.SIGINT - 1))


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


def status(pid):
    """{field: value} of /proc/pid/status, or None when the process is gone."""
    try:
        with open("/proc/%d/status" % pid) as f:
            return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
    except OSError:
        return None


def descendants():
    """{pid: (name, SigBlk)} of the processes under this one."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = status(int(entry))
            if fields is not None and fields.get("State", "").split()[0] not in ("Z", "X"):
                parents[int(entry)] = (int(fields["PPid"]), fields["Name"], int(fields["SigBlk"], 16))
    found, frontier = {}, [os.getpid()]
    while frontier:
        parent = frontier.pop()
        for pid, (ppid, name, blocked) in parents.items():
            if ppid == parent and pid not in found:
                found[pid] = (name, blocked)
                frontier.append(pid)
    return found


def ended(pid):
    """Reaps `pid` when it is this script's child (the subreaper's); True once it is gone."""
    try:
        return os.waitpid(pid, os.WNOHANG)[0] == pid
    except ChildProcessError:
        fields = status(pid)
        return fields is None or fields["State"].startswith(("Z", "X"))


def inner(arguments):
    # The mask the program starts with: the shutdown signals open, as from a shell.
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM, signal.SIGINT})
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise RuntimeError("prctl(PR_SET_CHILD_SUBREAPER) failed")
    xvfb, display, xvfb_pipe = e2e.start_xvfb()
    home = tempfile.mkdtemp(prefix="tavimo-signals-home-")  # dbus-launch writes its address there
    server = program = folder = None
    bus = {}
    try:
        server, port = e2e.start_server(arguments.server, arguments.fixture)
        folder, tavimo = e2e.program_copy(arguments.tavimo)
        env = {k: v for k, v in e2e.program_environment().items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE")}
        env.update(DISPLAY=display, HOME=home)
        program = e2e.start_program(tavimo, port, env=env)

        def started():
            found = descendants()
            names = {name for name, _ in found.values()}
            return found if {"dbus-launch", "dbus-daemon"} <= names else None

        found = e2e.wait_for(started, "the autolaunched bus", bound=60)
        blocked = {pid: item for pid, item in found.items() if item[1] & SHUTDOWN_BITS}
        print("processes:", sorted("%s %x" % item for item in found.values()))
        if blocked:
            raise RuntimeError("started with SIGTERM or SIGINT blocked: %r" % blocked)
        bus = {pid: name for pid, (name, _) in found.items() if name.startswith("dbus-")}
        e2e.end_with_sigterm(program)
        program = None
        for pid, name in bus.items():
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                continue
        for pid, name in bus.items():
            e2e.wait_for(lambda: ended(pid), "%s (%d) to end after SIGTERM" % (name, pid), bound=10)
        print("ended by SIGTERM:", sorted(bus.values()))
        return 0
    finally:
        e2e.kill(program)
        for pid in bus:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if server is not None:
            e2e.stop(server)
        xvfb.terminate()
        xvfb.wait(timeout=e2e.BOUND)
        os.close(xvfb_pipe)
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    # Not under dbus-run-session: without a session bus the program's D-Bus autolaunches one.
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer=inner))
