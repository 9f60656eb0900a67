#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: a FIFO in place of a file of the program folder neither hangs nor ends the
real tavimo binary.

A portable copy runs against the headline fixture server with Settings.ini, Events.ini or
history.tsv made a FIFO (mkfifo, nobody at the other end); a flash rule puts every station
into the on-air history. Each time the window lists the stations and its status bar says
that the file is not a regular file, SIGTERM then ends the program (exit code 0), and the
FIFO is still a FIFO. Re-runs itself under dbus-run-session on an Xvfb display of its own;
every wait is bounded.
"""
import argparse
import os
import shutil
import stat
import subprocess
import sys
import tempfile

import e2e_support as e2e

EVENTS = ("[On air]\r\nFrom=NAM\r\nSubstr=on air\r\nUseRegExp=0\r\nShowBalloon=0\r\n"
          "TaskBarFlash=1\r\nSound=0\r\nSoundFile=\r\nLineColoring=0\r\nLineBGColor=16777215\r\n"
          "LineFGColor=0\r\nLineBG=15\r\nLineFG=0\r\nLineDisable=0\r\nRecording=0\r\nRecordTo=\r\n\r\n")
HEADLINE = b"".join(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\nGNL=g\n\n"
                    % (i, i) for i in range(3))
NOT_REGULAR = "通常のファイルではありません"

# (the file made a FIFO, the start of what the status bar says of it)
CASES = [("Settings.ini", "Settings.ini を読めません: {path}: " + NOT_REGULAR),
         ("Events.ini", "イベントを読み込めません: {path}: " + NOT_REGULAR),
         ("history.tsv", "放送履歴を書き込めません：{path}（" + NOT_REGULAR + "）")]


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    return parser.parse_args()


def run_case(pyatspi, arguments, port, root, name, said):
    folder = os.path.join(root, "program")
    os.makedirs(folder)
    os.makedirs(os.path.join(root, "home"))
    tavimo = e2e.portable_copy(arguments.tavimo, folder)
    if name != "Events.ini":
        with open(os.path.join(folder, "Events.ini"), "wb") as f:
            f.write(EVENTS.encode("cp932"))
    fifo = os.path.join(folder, name)
    os.mkfifo(fifo)
    expected = said.format(path=fifo)
    env = dict(e2e.program_environment(), HOME=os.path.join(root, "home"),
               XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_STATE_HOME=os.path.join(root, "state"))
    program = e2e.start_program(tavimo, port, env=env)
    try:
        last = [None]

        def shown():
            last[0] = window = e2e.read_window(pyatspi, program.pid)
            return window if window and "番組数：3" in window[2] and expected in window[2] else None

        try:
            e2e.wait_for(shown, "the three stations and %r in the status bar" % expected)
        except RuntimeError as error:
            raise RuntimeError("%s: %s; the status bar read %r" % (name, error, last[0] and last[0][2]))
        e2e.end_with_sigterm(program)
        program = None
    finally:
        e2e.kill(program)
    if not stat.S_ISFIFO(os.lstat(fifo).st_mode):
        raise RuntimeError("%s: the FIFO was replaced" % name)
    print("%s as a FIFO: %r shown, ended with 0" % (name, expected))


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    work = tempfile.mkdtemp(prefix="tavimo-odd-files-")
    server = None
    try:
        server, port = e2e.serve_headline(arguments.server, work, HEADLINE)
        for number, (name, said) in enumerate(CASES):
            run_case(pyatspi, arguments, port, os.path.join(work, str(number)), name, said)
        return 0
    finally:
        if server is not None:
            e2e.stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
