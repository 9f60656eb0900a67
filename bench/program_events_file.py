#!/usr/bin/python3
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
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402
from program_balloons import status_labels  # noqa: E402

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
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    directory = program = None
    try:
        events = os.path.join(folder, "Events.ini")
        with open(events, "wb") as f:
            f.write(events_text(sections))
        headline = os.path.join(folder, "headline.dat")
        with open(headline, "wb") as f:
            for i in range(3):
                f.write(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\n\n"
                        % (i, i))
        directory, port = e2e.start_server(
            os.path.join(build, "tests/fixtures/headline_fixture_server"), headline)
        tavimo = os.path.join(folder, "tavimo")
        shutil.copy2(os.path.join(build, "src/app/tavimo"), tavimo)
        begun = time.monotonic()
        program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port],
                                   env=e2e.program_environment())
        counted = "番組数：3"
        e2e.wait_for(lambda: counted in status_labels(pyatspi, program.pid), counted, BOUND)
        listed = time.monotonic() - begun
        sent = time.monotonic()
        program.send_signal(signal.SIGTERM)
        code = program.wait(timeout=BOUND)
        ended = time.monotonic() - sent
        if code != 0:
            raise RuntimeError("tavimo ended with %d after SIGTERM" % code)
        return listed, ended, os.path.getsize(events)
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


def inner(arguments):
    import pyatspi

    pyatspi.Registry.getDesktop(0)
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
