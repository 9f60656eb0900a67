#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
import subprocess
import sys
import time

from program_run import accessibility, e2e, program_with, wait_until_counted

BOUND = 900.0  # seconds: the program of old needed minutes for 100 000 balloons


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--stations", type=int, default=10000)
    return parser.parse_args()


def run(pyatspi, build, stations, rule):
    events = ("[On air]\r\nFrom=NAM\r\nSubstr=on air\r\n%s\r\n" % rule).encode("cp932")
    headline = b"".join(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\n"
                        b"GNL=g%d\n\n" % (i, i, i) for i in range(stations))
    with program_with(build, headline, events) as running:
        wait_until_counted(pyatspi, running.program, stations, BOUND)
        seconds = time.monotonic() - running.started
        cpu = e2e.cpu_seconds(running.program.pid)
        e2e.end_with_sigterm(running.program)
        return seconds, cpu


def inner(arguments):
    pyatspi = accessibility()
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
