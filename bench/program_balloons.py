#!/usr/bin/python3
"""The whole tavimo program listing a headline of N stations (default 10 000) that all match
one rule, under Xvfb with an XEmbed tray (trayer): once with a balloon and flash rule, once
with a colouring rule as its peer.

  bench/program_balloons.py [--build BUILD_DIR] [--stations N]

Prints, for each run, the seconds from the start until the status bar (read through the
accessibility bus) counts the N stations, the program's CPU seconds by then, and the ratio of
the balloon run to its peer.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402

BOUND = 900.0  # seconds: the program of old needed minutes for 100 000 balloons


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--stations", type=int, default=10000)
    return parser.parse_args()


def status_labels(pyatspi, pid):
    """The status bar's texts, without walking the list's rows."""
    labels = []

    def visit(node, depth):
        role = node.getRoleName()
        if role == "label" and node.parent is not None and node.parent.getRoleName() == "status bar":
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


def run(pyatspi, build, stations, rule):
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    directory = program = None
    try:
        with open(os.path.join(folder, "Events.ini"), "wb") as f:
            f.write(("[On air]\r\nFrom=NAM\r\nSubstr=on air\r\n%s\r\n" % rule).encode("cp932"))
        headline = os.path.join(folder, "headline.dat")
        with open(headline, "wb") as f:
            for i in range(stations):
                f.write(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\nGNL=g%d\n\n"
                        % (i, i, i))
        directory, port = e2e.start_server(
            os.path.join(build, "tests/fixtures/headline_fixture_server"), headline)
        tavimo = os.path.join(folder, "tavimo")
        shutil.copy2(os.path.join(build, "src/app/tavimo"), tavimo)
        start = time.monotonic()
        program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port],
                                   env=e2e.program_environment())
        counted = "番組数：%d" % stations
        e2e.wait_for(lambda: counted in status_labels(pyatspi, program.pid), counted, BOUND)
        seconds = time.monotonic() - start
        cpu = e2e.cpu_seconds(program.pid)
        e2e.end_with_sigterm(program)
        return seconds, cpu
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


def inner(arguments):
    import pyatspi

    pyatspi.Registry.getDesktop(0)
    build = os.path.abspath(arguments.build)
    tray = subprocess.Popen(["trayer", "--widthtype", "pixel", "--width", "64"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        balloons = run(pyatspi, build, arguments.stations, "ShowBalloon=1\r\nTaskBarFlash=1\r\n")
        peer = run(pyatspi, build, arguments.stations, "LineColoring=1\r\n")
    finally:
        e2e.stop(tray)
    print("%d stations, balloon and flash rule: listed after %.2f s, %.2f s CPU"
          % (arguments.stations, *balloons))
    print("%d stations, colouring rule (peer):  listed after %.2f s, %.2f s CPU"
          % (arguments.stations, *peer))
    print("balloon run / peer: %.2f (time), %.2f (CPU)"
          % (balloons[0] / peer[0], balloons[1] / peer[1]))
    return 0


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
