#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole tavimo program with an Events.ini of N sections (default 100 000; half Japanese
names, every key set) against a headline of three stations, beside the same with 1 000
sections as its peer.

  bench/program_events_file.py [--build BUILD_DIR] [--sections N]

For each run prints the seconds from the start until the status bar (read through the
accessibility bus) counts the three stations, and the seconds from SIGTERM until the program
has ended, having written the file again; then the ratio of the N run to the peer.
"""
import argparse
import os
import sys
import time

from program_run import accessibility, e2e, program_with, seconds_to_end, wait_until_counted

BOUND = 600.0  # seconds: the program of old needed about a minute for 100 000 sections
PEER_SECTIONS = 1000


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--sections", type=int, default=100000)
    return parser.parse_args()


def events_text(sections):
    text = ""
    for i in range(sections):
        name = ("番組 %d" % i) if i % 2 else ("rule %d" % i)
        text += ("[%s]\r\nFrom=NAM\r\nSubstr=nothing %d\r\nUseRegExp=%d\r\nShowBalloon=0\r\n"
                 "TaskBarFlash=0\r\nSound=0\r\nSoundFile=\r\nLineColoring=1\r\n"
                 "LineBGColor=16777215\r\nLineFGColor=0\r\nLineBG=15\r\nLineFG=0\r\n"
                 "LineDisable=0\r\nRecording=0\r\nRecordTo=\r\n\r\n" % (name, i, i % 3 == 0))
    return text.encode("cp932")


def run(pyatspi, build, sections):
    headline = b"".join(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\n\n"
                        % (i, i) for i in range(3))
    with program_with(build, headline, events_text(sections)) as running:
        wait_until_counted(pyatspi, running.program, 3, BOUND)
        listed = time.monotonic() - running.started
        ended = seconds_to_end(running.program, BOUND)
        return listed, ended, os.path.getsize(os.path.join(running.folder, "Events.ini"))


def inner(arguments):
    pyatspi = accessibility()
    build = os.path.abspath(arguments.build)
    figures = {}
    for sections in (arguments.sections, PEER_SECTIONS):
        figures[sections] = run(pyatspi, build, sections)
        print("%d sections (%.1f MB written at the end): listed after %.2f s, ended %.2f s "
              "after SIGTERM" % (sections, figures[sections][2] / 1e6, *figures[sections][:2]))
    big, peer = figures[arguments.sections], figures[PEER_SECTIONS]
    print("%d sections / %d: %.2f (listed), %.2f (ended)"
          % (arguments.sections, PEER_SECTIONS, big[0] / peer[0], big[1] / peer[1]))
    return 0


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
