#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How soon the whole tavimo program shows its first row, and its size then, beside the
floor, a bare Qt window with one table of the same stations (build/bench/table_floor),
under Xvfb.

  bench/program_startup.py [--build BUILD_DIR] [--runs 5] [--stations 300]
                           [--program NAME=PATH ...]

Each run starts the floor and every program twice, interleaved: cold, in a new home (no
caches: GStreamer's plugin registry, fontconfig's, Qt's, as at a user's first start), and
warm, in the home the cold start left. Timed from the start of the process to the first row
of its table as the accessibility bus reports it (polled every 2 ms; the table's cells are
not read); the resident size is read 1 s after that, when the first list is merged and
painted. Medians of the runs. --program runs other builds beside it (before and after a
change), each named.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_idle_cpu  # noqa: E402
import program_run  # noqa: E402

e2e = program_run.e2e


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--stations", type=int, default=300)
    parser.add_argument("--program", action="append", default=[],
                        help="NAME=PATH of a tavimo to run (default: tavimo=BUILD/src/app/tavimo)")
    return parser.parse_args()


def rows_shown(pyatspi, pid):
    """True once a table of process `pid` has a row; the tables' own cells are not walked."""
    try:
        app = e2e.find_application(pyatspi, pid)
        stack = [app] if app is not None else []
        while stack:
            node = stack.pop()
            if node.getRoleName() == "table":
                if node.queryTable().nRows > 0:
                    return True
                continue
            stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c)
    except Exception:  # a window being built answers nothing yet
        pass
    return False


def start(name, command, home, bound=60):
    """Starts `command` in `home`; returns (process, seconds to its first row)."""
    env = e2e.program_environment()
    env.update(HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"))
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, text=True)
    threading.Thread(target=process.stdout.read, daemon=True).start()  # the floor's "rows" lines
    while not rows_shown(PYATSPI, process.pid):
        if time.monotonic() > started + bound or process.poll() is not None:
            e2e.kill(process)
            raise RuntimeError("%s showed no row within %d s" % (name, bound))
        time.sleep(0.002)
    return process, time.monotonic() - started


def inner(arguments):
    global PYATSPI
    PYATSPI = program_run.accessibility()
    build = os.path.abspath(arguments.build)
    print("machine: %d x %s; load average %s" % (
        os.cpu_count(), open("/proc/cpuinfo").read().split("model name")[1].split(":")[1].split("\n")[0].strip(),
        " ".join(open("/proc/loadavg").read().split()[:3])), flush=True)
    programs = dict(p.split("=", 1) for p in arguments.program) or {
        "tavimo": os.path.join(build, "src/app/tavimo")}
    directory = program_idle_cpu.Directory([program_idle_cpu.headline(arguments.stations, 0)])
    figures = {(name, kind): ([], []) for name in ["floor"] + list(programs) for kind in ("cold", "warm")}
    try:
        for run in range(arguments.runs):
            for name in ["floor"] + list(programs):
                home = tempfile.mkdtemp(prefix="tavimo-bench-home-")
                try:
                    if name == "floor":
                        command = [os.path.join(build, "bench/table_floor"), directory.url, "30000"]
                    else:
                        # Portable: its own files beside the copy, the caches in the home.
                        command = [e2e.portable_copy(os.path.abspath(programs[name]), home),
                                   "--directory", directory.url]
                    for kind in ("cold", "warm"):
                        process = None
                        try:
                            process, seconds = start(name, command, home)
                            time.sleep(1)
                            figures[(name, kind)][0].append(seconds)
                            figures[(name, kind)][1].append(program_idle_cpu.rss_mb(process.pid))
                        finally:
                            e2e.stop(process)
                finally:
                    shutil.rmtree(home, ignore_errors=True)
            print("run %d of %d done" % (run + 1, arguments.runs), flush=True)
    finally:
        directory.close()
    for (name, kind), (seconds, sizes) in figures.items():
        print("%-8s %s: first row %.3f s (of %s), resident %.1f MB (of %s)" % (
            name, kind, statistics.median(seconds), " ".join("%.3f" % s for s in seconds),
            statistics.median(sizes), " ".join("%.1f" % mb for mb in sizes)), flush=True)
    for name in programs:
        for kind in ("cold", "warm"):
            print("%s/floor %s: first row %.2f, resident %.2f" % (
                name, kind, statistics.median(figures[(name, kind)][0]) / statistics.median(figures[("floor", kind)][0]),
                statistics.median(figures[(name, kind)][1]) / statistics.median(figures[("floor", kind)][1])))
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    return 0


def outer(arguments):
    """A session of its own (dbus-run-session on an Xvfb display of its own), bounded."""
    return e2e.rerun_in_session(__file__, arguments.runs * (len(arguments.program) + 2) * 2 * 40 + 60, live=True)

if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
