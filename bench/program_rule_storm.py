#!/usr/bin/python3
"""The whole tavimo program with N regex rules of the exploding kind (default 300: `.*` and a
letter followed by 20 or more `.`, each automaton far too large to build whole) against a
headline of three stations whose names are 20 000 bytes; beside it the same number of plain
text rules as its peer.

  bench/program_rule_storm.py [--build BUILD_DIR] [--rules N] [--term-after SECONDS]

For each run prints the seconds from the start until the status bar (read through the
accessibility bus) shows the list, the program's CPU seconds and peak resident memory by then,
and the seconds SIGTERM takes to end a second start of it that is sent the signal
TERM_AFTER seconds (default 0.5) after its start, during its first merge.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402
from program_balloons import status_labels  # noqa: E402

BOUND = 1800.0  # seconds: the program of old had not listed them after 21 minutes
NAME_BYTES = 20000


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--rules", type=int, default=300)
    parser.add_argument("--term-after", type=float, default=0.5)
    return parser.parse_args()


def rules_text(count, regex):
    letters = "abcdefghijklmnopqrstuvwxyz"
    text = ""
    for i in range(count):
        pattern = ".*" + letters[i % 26] + "." * (20 + i // 26) if regex else "plain%d" % i
        text += ("[Storm %d]\r\nFrom=NAM\r\nSubstr=%s\r\nUseRegExp=%d\r\nLineColoring=1\r\n"
                 "LineBGColor=$%06X\r\n\r\n" % (i, pattern, 1 if regex else 0, i))
    return text.encode("cp932")


def headline_text():
    generator = random.Random(17)
    text = b""
    for i in range(3):
        name = "".join(generator.choice("abcdefghijklmnopqrstuvwxyz ") for _ in range(NAME_BYTES))
        text += (b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=%s\nGNL=g\n\n"
                 % (i, name.encode("ascii")))
    return text


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def start(build, folder, rules, regex):
    with open(os.path.join(folder, "Events.ini"), "wb") as f:
        f.write(rules_text(rules, regex))
    headline = os.path.join(folder, "headline.dat")
    with open(headline, "wb") as f:
        f.write(headline_text())
    directory, port = e2e.start_server(
        os.path.join(build, "tests/fixtures/headline_fixture_server"), headline)
    tavimo = os.path.join(folder, "tavimo")
    shutil.copy2(os.path.join(build, "src/app/tavimo"), tavimo)
    program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port],
                               env=e2e.program_environment(), stderr=subprocess.DEVNULL)
    return directory, program


def listed(pyatspi, build, rules, regex):
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    directory = program = None
    try:
        begun = time.monotonic()
        directory, program = start(build, folder, rules, regex)
        counted = "番組数：3"
        e2e.wait_for(lambda: counted in status_labels(pyatspi, program.pid), counted, BOUND)
        seconds = time.monotonic() - begun
        figures = seconds, e2e.cpu_seconds(program.pid), peak_rss_mb(program.pid)
        e2e.end_with_sigterm(program)
        return figures
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


def ended(build, rules, regex, term_after):
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    directory = program = None
    try:
        directory, program = start(build, folder, rules, regex)
        # The first merge begins once the window shows; the signal comes during it.
        time.sleep(term_after)
        sent = time.monotonic()
        program.send_signal(signal.SIGTERM)
        code = program.wait(timeout=BOUND)
        if code != 0:
            raise RuntimeError("tavimo ended with %d after SIGTERM" % code)
        return time.monotonic() - sent
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


def inner(arguments):
    import pyatspi

    pyatspi.Registry.getDesktop(0)
    build = os.path.abspath(arguments.build)
    for regex, what in ((True, "exploding regex rules"), (False, "plain text rules (peer)")):
        seconds, cpu, rss = listed(pyatspi, build, arguments.rules, regex)
        end = ended(build, arguments.rules, regex, arguments.term_after)
        print("%d %s: listed after %.2f s, %.2f s CPU, peak %.0f MB; SIGTERM %.1f s after the "
              "start ended it in %.2f s" % (arguments.rules, what, seconds, cpu, rss,
                                            arguments.term_after, end))
    return 0


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
