#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
import subprocess
import sys
import time

from program_run import accessibility, e2e, program_with, seconds_to_end, wait_until_counted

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


def listed(pyatspi, build, rules, regex):
    with program_with(build, headline_text(), rules_text(rules, regex),
                      stderr=subprocess.DEVNULL) as running:
        wait_until_counted(pyatspi, running.program, 3, BOUND)
        figures = (time.monotonic() - running.started, e2e.cpu_seconds(running.program.pid),
                   peak_rss_mb(running.program.pid))
        e2e.end_with_sigterm(running.program)
        return figures


def ended(build, rules, regex, term_after):
    with program_with(build, headline_text(), rules_text(rules, regex),
                      stderr=subprocess.DEVNULL) as running:
        # The first merge begins once the window shows; the signal comes during it.
        time.sleep(term_after)
        return seconds_to_end(running.program, BOUND)


def inner(arguments):
    pyatspi = accessibility()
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
