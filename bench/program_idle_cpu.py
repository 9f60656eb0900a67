#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the whole tavimo program costs while nobody uses it, beside the floor, a bare Qt table
of the same stations refreshed as often (build/bench/table_floor), under Xvfb.

  bench/program_idle_cpu.py [--build BUILD_DIR] [--stations 300,100000] [--seconds 120]
                            [--changing] [--program NAME=PATH ...]

For each number of stations, the floor and then the program get the same headline from a
server of this script on 127.0.0.1 (with --changing each request gets the other of two
headlines, a tenth of the stations replaced and every CLN changed; without it the same one).
After the first list and 2 s to settle, the CPU seconds (user + system, /proc) and the
resident size are read every second for SECONDS, in which the 30 s refreshes run. Printed:
the CPU in all, the CPU per second between refreshes (the seconds that begin at least 5 s
after a request), what a refresh adds, and the resident size after the first list, before
each later refresh and at the end. The program runs with Qt's AT-SPI bridge on (its first list is read from the status bar
through the bus; nothing is read while it is measured), and so does the floor. --program
runs other builds of the program beside it (before and after a change), each named.
"""
import argparse
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import program_run  # noqa: E402

e2e = program_run.e2e
REFRESH_SECONDS = 30
SETTLE_SECONDS = 5  # a second that begins this long after a request counts as between refreshes


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--stations", default="300,100000")
    parser.add_argument("--seconds", type=float, default=120.0)
    parser.add_argument("--changing", action="store_true")
    parser.add_argument("--program", action="append", default=[],
                        help="NAME=PATH of a tavimo to run (default: tavimo=BUILD/src/app/tavimo)")
    return parser.parse_args()


def headline(count, turn):
    """`count` stations of 17 fields in CP932, about 290 bytes each (the program takes at
    most 32 MiB); turn 1 replaces the first tenth by new stations and changes every CLN."""
    first = turn * (count // 10)
    blocks = []
    for i in range(first, first + count):
        blocks.append(
            "TIMS=26/12/24 %02d:%02d:00\nSRV=st%d.example.jp\nPRT=8000\nMNT=/live%d\n"
            "TYPE=audio/mpeg\nNAM=深夜のラジオ放送 %d\nGNL=アニメソング\nDESC=毎週の番組です talk and music\n"
            "SONG=Artist %d - Title\nURL=http://127.0.0.1/~dj%d/\nCLN=%d\nCLNS=%d\nMAX=100\n"
            "BIT=128\nSMPL=44100\nCHS=2\nDJ=なまえ%d\n\n"
            % (i % 24, i % 60, i, i, i, i, i, (i + turn * 7) % 50, i % 500, i))
    return "".join(blocks).encode("cp932")


class Directory:
    """The headline server: every request gets the next of `bodies`; the times are kept."""

    def __init__(self, bodies):
        self.bodies, self.times = bodies, []
        directory = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = directory.bodies[len(directory.times) % len(directory.bodies)]
                directory.times.append(time.monotonic())
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure(process, directory, seconds):
    """CPU and memory of `process` over `seconds`, read every second."""
    time.sleep(2)
    rss_first = rss_mb(process.pid)
    started = time.monotonic()
    first_request = len(directory.times)
    samples = [(started, e2e.cpu_seconds(process.pid))]
    resident = []  # (time, MB) each second
    while samples[-1][0] < started + seconds:
        time.sleep(1)
        samples.append((time.monotonic(), e2e.cpu_seconds(process.pid)))
        resident.append((samples[-1][0], rss_mb(process.pid)))
    requests = [t for t in directory.times[first_request:] if t <= samples[-1][0]]
    total = samples[-1][1] - samples[0][1]
    quiet = []
    for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
        if not any(r <= t1 and t0 < r + SETTLE_SECONDS for r in directory.times):
            quiet.append((c1 - c0) / (t1 - t0))
    between = statistics.mean(quiet) if quiet else float("nan")
    elapsed = samples[-1][0] - samples[0][0]
    per_refresh = (total - between * elapsed) / len(requests) if requests else float("nan")
    # Settled: the last reading before each later request, and at the end.
    settled = [next((mb for t, mb in reversed(resident) if t < r), rss_first) for r in requests[1:]]
    return total, between, len(requests), per_refresh, rss_first, settled + [rss_mb(process.pid)]


def report(name, count, seconds, figures):
    total, between, refreshes, per_refresh, rss_first, rss_after = figures
    print("%-10s %6d stations, %.0f s idle: %.3f s CPU; between refreshes %.2f ms/s; "
          "%d refreshes, %.3f s CPU each; resident %.1f MB after the first list, then after each "
          "refresh %s MB" % (name, count, seconds, total, between * 1000, refreshes, per_refresh, rss_first,
                            " ".join("%.0f" % mb for mb in rss_after)), flush=True)
    return total


def inner(arguments):
    pyatspi = program_run.accessibility()
    build = os.path.abspath(arguments.build)
    print("machine: %d x %s; load average %s" % (
        os.cpu_count(), open("/proc/cpuinfo").read().split("model name")[1].split(":")[1].split("\n")[0].strip(),
        " ".join(open("/proc/loadavg").read().split()[:3])), flush=True)
    programs = dict(p.split("=", 1) for p in arguments.program) or {
        "tavimo": os.path.join(build, "src/app/tavimo")}
    for count in [int(n) for n in arguments.stations.split(",")]:
        bodies = [headline(count, 0), headline(count, 1)] if arguments.changing else [headline(count, 0)]
        totals = {}
        for name in ["floor"] + list(programs):
            directory = Directory(bodies)
            folder = tempfile.mkdtemp(prefix="tavimo-bench-")
            process = None
            try:
                if name == "floor":
                    process = subprocess.Popen(
                        [os.path.join(build, "bench/table_floor"), directory.url, str(REFRESH_SECONDS * 1000)],
                        env=e2e.program_environment(), stdout=subprocess.PIPE, text=True)
                    if process.stdout.readline().split() != ["rows", str(count)]:
                        raise RuntimeError("the floor did not list %d stations" % count)
                    threading.Thread(target=process.stdout.read, daemon=True).start()  # later lines
                else:
                    tavimo = e2e.portable_copy(os.path.abspath(programs[name]), folder)
                    process = subprocess.Popen([tavimo, "--directory", directory.url], env=e2e.program_environment())
                    program_run.wait_until_counted(pyatspi, process, count, 120)
                totals[name] = report(name, count, arguments.seconds, measure(process, directory, arguments.seconds))
            finally:
                e2e.kill(process)
                directory.close()
                shutil.rmtree(folder, ignore_errors=True)
        for name in programs:
            if totals["floor"] < 0.01:  # below the kernel's 10 ms tick: no ratio to give
                print("%s/floor idle CPU ratio at %d stations: none (the floor used %.2f s, %s %.2f s)"
                      % (name, count, totals["floor"], name, totals[name]), flush=True)
                continue
            print("%s/floor idle CPU ratio at %d stations: %.2f"
                  % (name, count, totals[name] / totals["floor"]), flush=True)
    print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    return 0


def outer(arguments):
    """As the end-to-end runs start a session (dbus-run-session on an Xvfb display of its
    own), with a time limit for the whole bench and its lines shown as they come."""
    programs = len(arguments.program) or 1
    counts = len(arguments.stations.split(","))
    return e2e.rerun_in_session(__file__, counts * (programs + 1) * (arguments.seconds + 180), live=True)

if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
