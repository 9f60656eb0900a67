#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The CPU seconds of the whole tavimo program playing a stream for SECONDS (default 30)
with its spectrum graph at 500 ms, under Xvfb, sound into a PulseAudio null sink.

  bench/program_play_cpu.py [--build BUILD_DIR] [--seconds N] [--page [--turns N]]

icecast2 and PulseAudio come from the test fixtures (audio_fixture_servers), the directory
from headline_fixture_server; the play button is pressed through the accessibility bus, so
the program runs with Qt's AT-SPI bridge on. Prints the program's user + system CPU over the
playing time, and over the same time idle before it, read from /proc.

With --page, the station has a small idle page served on 127.0.0.1, and each turn runs the
program twice, interleaved: playing with the page shown in the browser pane, and playing
with the station's page left out (no URL) as the peer; prints the medians and the page's
extra CPU, as seconds and as a ratio to the peer.
"""
import argparse
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--page", action="store_true")
    parser.add_argument("--turns", type=int, default=3)
    parser.add_argument("--one", choices=("page", "none"), help=argparse.SUPPRESS)
    return parser.parse_args()


PAGE = ("<html><head><meta charset='utf-8'><title>番組のページ</title></head><body>"
        "<h1>深夜のラジオ放送</h1><p>毎週の番組です。</p></body></html>").encode("utf-8")


def run(pyatspi, build, seconds, page_url=None, idle_too=True):
    """One start of the program: (CPU idle, CPU playing) over `seconds` each; with
    `page_url`, the station's page is shown in the pane before it plays."""
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    servers = directory = program = None
    try:
        servers, port, pulse = e2e.start_audio_servers(
            os.path.join(build, "tests/fixtures/audio_fixture_servers"))
        headline = os.path.join(folder, "headline.dat")
        url = b"URL=%s\n" % page_url.encode() if page_url else b""
        with open(headline, "wb") as f:
            f.write(b"SRV=127.0.0.1\nPRT=%s\nMNT=/sine.mp3\nTYPE=audio/mpeg\nNAM=sine\nCLN=1\n%s\n"
                    % (str(port).encode(), url))
        directory, directory_port = e2e.start_server(
            os.path.join(build, "tests/fixtures/headline_fixture_server"), headline)
        tavimo = e2e.portable_copy(os.path.join(build, "src/app/tavimo"), folder)
        with open(os.path.join(folder, "Settings.ini"), "w") as f:
            f.write("[Browser]\nAllowAsRoot=1\n")  # pages open as root too
        env = dict(e2e.program_environment(), PULSE_SERVER=pulse, PULSE_SINK="nullsink",
                   QTWEBENGINE_CHROMIUM_FLAGS='--host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"')
        program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % directory_port], env=env)

        def find(role_names, name):
            app = e2e.find_application(pyatspi, program.pid)
            for node in e2e.walk(app) if app is not None else []:
                if node.getRoleName() in role_names and node.name == name:
                    return node
            return None

        table = e2e.wait_for(lambda: find(("table",), "番組表"), "the station list")
        play = e2e.wait_for(lambda: find(("check box", "toggle button", "push button"), "再生"), "再生")
        e2e.wait_for(lambda: table.queryTable().nRows == 1, "the station")
        time.sleep(2)  # the first merge and start-up settle
        idle = None
        if idle_too:
            before = e2e.cpu_seconds(program.pid)
            time.sleep(seconds)
            idle = e2e.cpu_seconds(program.pid) - before
        table.queryTable().addRowSelection(0)
        if page_url:
            address = e2e.wait_for(lambda: find(("text",), "アドレス"), "the address box")
            e2e.wait_for(lambda: address.queryText().getText(0, -1) == page_url, "the page in the pane")
            time.sleep(2)  # the engine's start settles
        play.queryAction().doAction(0)
        e2e.wait_for(lambda: play.getState().contains(pyatspi.STATE_CHECKED), "再生 pressed")
        before = e2e.cpu_seconds(program.pid)
        time.sleep(seconds)
        playing = e2e.cpu_seconds(program.pid) - before
        e2e.end_with_sigterm(program)
        return idle, playing
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        e2e.stop_audio_servers(servers)
        shutil.rmtree(folder, ignore_errors=True)


def inner(arguments):
    import pyatspi

    pyatspi.Registry.getDesktop(0)
    build = os.path.abspath(arguments.build)
    if arguments.one:  # one run of a --page turn, in a session of its own
        pages, page_url = e2e.serve_page(PAGE)
        try:
            playing = run(pyatspi, build, arguments.seconds,
                          page_url if arguments.one == "page" else None, idle_too=False)[1]
        finally:
            pages.shutdown()
        print("playing: %.3f" % playing)
        return 0
    print("machine: %d x %s" % (os.cpu_count(), open("/proc/cpuinfo").read().split("model name")[1]
                                .split(":")[1].split("\n")[0].strip()))
    idle, playing = run(pyatspi, build, arguments.seconds)
    print("tavimo idle for %.0f s: %.2f s CPU" % (arguments.seconds, idle))
    print("tavimo playing with the spectrum graph at 500 ms for %.0f s: %.2f s CPU" % (arguments.seconds, playing))
    return 0


def one_run(variant):
    """A run in a session of its own (a session is bounded in time): its CPU playing."""
    argv, stdout = sys.argv, sys.stdout
    sys.argv, sys.stdout = argv + ["--one", variant], io.StringIO()
    try:
        code = e2e.rerun_in_session(__file__)
        output = sys.stdout.getvalue()
    finally:
        sys.argv, sys.stdout = argv, stdout
    found = [line for line in output.splitlines() if line.startswith("playing: ")]
    if code != 0 or not found:
        sys.stderr.write(output)
        raise RuntimeError("the %s run ended with %d" % (variant, code))
    return float(found[-1].split()[1])


def outer(arguments):
    if not arguments.page:
        return e2e.rerun_in_session(__file__)
    print("machine: %d x %s, load %.1f" % (os.cpu_count(), open("/proc/cpuinfo").read().split("model name")[1]
                                           .split(":")[1].split("\n")[0].strip(), os.getloadavg()[0]))
    with_page, without = [], []
    for turn in range(arguments.turns):
        with_page.append(one_run("page"))
        without.append(one_run("none"))
        print("turn %d: with the page %.2f s, without %.2f s" % (turn + 1, with_page[-1], without[-1]))
    page, peer = statistics.median(with_page), statistics.median(without)
    print("playing %.0f s, medians of %d: with the page shown %.2f s CPU, without a page %.2f s; "
          "the page adds %.2f s (goal at most 0.1 s per 30 s), ratio %.2f"
          % (arguments.seconds, arguments.turns, page, peer, page - peer, page / peer))
    print("load after: %.1f" % os.getloadavg()[0])
    return 0


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
