#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the real tavimo binary, with an XEmbed tray (trayer) on its display and a
balloon and flash rule that matches every one of 10 000 stations of a headline.

The merge gathers the notices and posts them once, so the window is free at once: through the
accessibility bus its status bar counts the 10 000 stations within the usual bound and the
balloon on screen is the one that counts the stations not shown one by one ("…ほか 9997 件"),
and it closes by itself; SIGTERM ends the program with exit code 0. Re-runs itself under dbus-run-session on an Xvfb
display of its own; every wait is bounded.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import e2e_support as e2e

STATIONS = 10000

EVENTS = "[On air]\r\nFrom=NAM\r\nSubstr=on air\r\nShowBalloon=1\r\nTaskBarFlash=1\r\n\r\n"


def headline():
    text = ""
    for i in range(STATIONS):
        text += "SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\nGNL=g%d\n\n" % (
            i, i, i)
    return text.encode("cp932")


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    return parser.parse_args()


def labels_of(pyatspi, pid):
    """Every label's text, the status bar's and the balloon's among them, without walking the
    list's 10 000 rows."""
    app = e2e.find_application(pyatspi, pid)
    if app is None:
        return None
    labels = []

    def visit(node, depth):
        role = node.getRoleName()
        if role == "label":
            labels.append(node.name)
        if role in ("table", "tree table", "list") or depth > 30:
            return
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                visit(child, depth + 1)

    visit(app, 0)
    return labels


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    folder = tempfile.mkdtemp(prefix="tavimo-balloons-")
    directory = None
    tray = None
    program = None
    try:
        tavimo = e2e.portable_copy(arguments.tavimo, folder)
        with open(os.path.join(folder, "Events.ini"), "wb") as f:
            f.write(EVENTS.encode("cp932"))
        directory, port = e2e.serve_headline(arguments.server, folder, headline())
        tray = subprocess.Popen(["trayer", "--widthtype", "pixel", "--width", "64"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = e2e.start_program(tavimo, port)

        counted = "番組数：%d" % STATIONS
        more = "…ほか %d 件" % (STATIONS - 3)

        def listed():
            labels = labels_of(pyatspi, program.pid)
            return labels if labels and counted in labels and more in labels else None

        labels = e2e.wait_for(listed, "the status bar counting %d stations and the balloon %r"
                              % (STATIONS, more))
        print("labels:", labels)

        def balloon_closed():
            labels = labels_of(pyatspi, program.pid)
            return labels is not None and more not in labels

        # The balloon closes by itself (after 10 s); the bound leaves room for a slow machine.
        e2e.wait_for(balloon_closed, "the balloon to close by itself", bound=60)
        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        if tray is not None:
            e2e.stop(tray)
        if directory is not None:
            e2e.stop(directory)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
