#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: where the real tavimo binary keeps the user's files.

A copy of the binary in a folder of its own, as a build folder holds it, runs with a home and
XDG folders of its own against the headline fixture server, with a flash rule that puts
every station into the on-air history; after its first refresh SIGTERM ends it (exit code
0). Without a marker its folder holds nothing but the binary afterwards, and Events.ini and
history.tsv are in $XDG_CONFIG_HOME/tavimo/ and $XDG_STATE_HOME/tavimo/; with a file named
"portable" beside it, or an Events.ini from an older copy, they are beside it and nothing of
the program's is in the XDG folders. The status bar says where Events.ini is. Re-runs itself
under dbus-run-session on an Xvfb display of its own; every wait is bounded.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import e2e_support as e2e

# In the form the program writes back, so that the start has nothing to say but the notice.
EVENTS = ("[On air]\r\nFrom=NAM\r\nSubstr=on air\r\nUseRegExp=0\r\nShowBalloon=0\r\n"
          "TaskBarFlash=1\r\nSound=0\r\nSoundFile=\r\nLineColoring=0\r\nLineBGColor=16777215\r\n"
          "LineFGColor=0\r\nLineBG=15\r\nLineFG=0\r\nLineDisable=0\r\nRecording=0\r\nRecordTo=\r\n\r\n")
HEADLINE = b"".join(b"SRV=s%d.example.jp\nPRT=8000\nMNT=/m\nTYPE=audio/mpeg\nNAM=on air %d\nGNL=g\n\n"
                    % (i, i) for i in range(3))

# (name, what is put beside the binary)
CASES = [("a copy in a build folder", None),
         ("a portable copy", "portable"),
         ("a copy with an older copy's Events.ini", "Events.ini")]


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    return parser.parse_args()


def files_under(folder):
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.relpath(os.path.join(where, name), folder)
                  for where, folders, files in os.walk(folder) for name in folders + files)


def run_case(pyatspi, arguments, port, root, beside):
    """Runs the copy in `root`/build with its home in `root`; returns (build, config, state)
    folders' listings after the run."""
    build = os.path.join(root, "build")
    config = os.path.join(root, "config")
    state = os.path.join(root, "state")
    os.makedirs(build)
    os.makedirs(os.path.join(root, "home"))
    tavimo = os.path.join(build, "tavimo")
    shutil.copy2(arguments.tavimo, tavimo)
    if beside == "portable":
        e2e.portable_copy(arguments.tavimo, build)
    events_folder = build if beside is not None else os.path.join(config, "tavimo")
    os.makedirs(events_folder, exist_ok=True)
    with open(os.path.join(events_folder, "Events.ini"), "wb") as f:
        f.write(EVENTS.encode("cp932"))
    expected_folder = events_folder + "/"
    history = os.path.join(build if beside is not None else os.path.join(state, "tavimo"), "history.tsv")
    env = dict(e2e.program_environment(), HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=config,
               XDG_STATE_HOME=state, XDG_DATA_HOME=os.path.join(root, "data"),
               XDG_CACHE_HOME=os.path.join(root, "cache"))
    program = e2e.start_program(tavimo, port, env=env)
    try:
        notice = "設定ファイルの場所: " + expected_folder

        last = [None]

        def listed():
            last[0] = window = e2e.read_window(pyatspi, program.pid)
            return window if window and "番組数：3" in window[2] and notice in window[2] else None

        try:
            e2e.wait_for(listed, "the three stations and %r in the status bar" % notice)
        except RuntimeError as error:
            raise RuntimeError("%s; the status bar read %r" % (error, last[0] and last[0][2]))
        e2e.wait_for(lambda: os.path.isfile(history), "the on-air history in " + history)
        e2e.end_with_sigterm(program)
        program = None
    finally:
        e2e.kill(program)
    return files_under(build), files_under(os.path.join(config, "tavimo")), \
        files_under(os.path.join(state, "tavimo"))


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    work = tempfile.mkdtemp(prefix="tavimo-folders-")
    server = None
    try:
        server, port = e2e.serve_headline(arguments.server, work, HEADLINE)
        for number, (name, beside) in enumerate(CASES):
            build, config, state = run_case(pyatspi, arguments, port,
                                            os.path.join(work, str(number)), beside)
            print("%s: beside the binary %r, config %r, state %r" % (name, build, config, state))
            if beside is None:
                if build != ["tavimo"]:
                    raise RuntimeError("%s: the run wrote into its folder: %r" % (name, build))
                if "Events.ini" not in config or state != ["history.tsv"]:
                    raise RuntimeError("%s: not in the XDG folders: %r %r" % (name, config, state))
            else:
                if not {"tavimo", "Events.ini", "history.tsv"} <= set(build) or "Rec" in build:
                    raise RuntimeError("%s: not beside the binary: %r" % (name, build))
                if config or state:
                    raise RuntimeError("%s: wrote into the XDG folders: %r %r" % (name, config, state))
        return 0
    finally:
        if server is not None:
            e2e.stop(server)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
