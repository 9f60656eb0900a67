#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the real tavimo binary with event rules in its program folder.

A copy of the binary in a folder of its own, with an Events.ini written as a user might
(LF line ends, keys in other letter cases, blanks, a comment, missing keys) followed by
100 000 rules that match nothing, and the temporary file of a killed save, runs under
Xvfb against the headline fixture server. Its list, read through the accessibility bus,
shows the hidden station as "[Denied]", and its status bar says the file will be kept as
Events.ini.bak; its recording rule records a loopback stream into the rule's folder byte
for byte; the leftover is gone; after SIGTERM (exit code 0) Events.ini holds the rules in
canonical form and Events.ini.bak the user's text. Re-runs itself under dbus-run-session
on an Xvfb display of its own; every wait is bounded.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import e2e_support as e2e
from e2e_support import BOUND

USER_EVENTS = """; rules written by hand
[Hide]
from = NAM
SUBSTR=アニソン
linedisable=1

[Rec]
From=NAM
Substr=rec
Recording=1
RecordTo={folder}
LineBG=$10
"""

CANONICAL_KEYS = ["From", "Substr", "UseRegExp", "ShowBalloon", "TaskBarFlash", "Sound",
                  "SoundFile", "LineColoring", "LineBGColor", "LineFGColor", "LineBG", "LineFG",
                  "LineDisable", "Recording", "RecordTo"]


def canonical(sections):
    text = ""
    for name, values in sections:
        text += "[%s]\r\n" % name
        for key in CANONICAL_KEYS:
            text += "%s=%s\r\n" % (key, values[key])
        text += "\r\n"
    return text.encode("cp932")


BULK_RULES = 100000


def bulk_rules():
    return [("bulk %d" % i, defaults(From="NAM", Substr="nothing %d" % i))
            for i in range(BULK_RULES)]


def defaults(**values):
    rule = {"From": "", "Substr": "", "UseRegExp": 0, "ShowBalloon": 0, "TaskBarFlash": 0,
            "Sound": 0, "SoundFile": "", "LineColoring": 0, "LineBGColor": 16777215,
            "LineFGColor": 0, "LineBG": 15, "LineFG": 0, "LineDisable": 0, "Recording": 0,
            "RecordTo": ""}
    rule.update(values)
    return rule


def stream_bytes():
    """A stream body that shows any lost, doubled or reordered byte."""
    return bytes(((i * 7 + i // 251) & 0xFF) for i in range(400000))


def headline(stream_port):
    def block(fields):
        return "".join("%s=%s\n" % item for item in fields) + "\n"
    text = block([("SRV", "st1.example.jp"), ("PRT", "8000"), ("MNT", "/a"),
                  ("TYPE", "audio/aacp"), ("NAM", "アニソン十番勝負"), ("CLN", "3")])
    text += block([("SRV", "127.0.0.1"), ("PRT", str(stream_port)), ("MNT", "/live"),
                   ("TYPE", "audio/mpeg"), ("NAM", "rec station"), ("CLN", "5")])
    text += block([("SRV", "st2.example.jp"), ("PRT", "8000"), ("MNT", "/b"),
                   ("TYPE", "audio/mpeg"), ("NAM", "深夜のソフトな音楽ラジオ"), ("CLN", "1")])
    return text.encode("cp932")


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    return parser.parse_args()


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    folder = tempfile.mkdtemp(prefix="tavimo-rules-")
    processes = []
    program = None
    try:
        # The program folder is the executable's: a copy of the binary in a folder of its own.
        tavimo = e2e.portable_copy(arguments.tavimo, folder)
        rule_folder = os.path.join(folder, "rule recordings")
        os.mkdir(rule_folder)
        user_text = (USER_EVENTS.format(folder=rule_folder).encode("cp932") +
                     canonical(bulk_rules()))
        with open(os.path.join(folder, "Events.ini"), "wb") as f:
            f.write(user_text)
        leftover = os.path.join(folder, "Events.ini.tavimo-save-Zz9Qa1")
        with open(leftover, "wb") as f:
            f.write(b"[half")
        stream_file = os.path.join(folder, "stream.bin")
        with open(stream_file, "wb") as f:
            f.write(stream_bytes())
        stream, stream_port = e2e.start_server(arguments.server, stream_file)
        processes.append(stream)
        directory, port = e2e.serve_headline(arguments.server, folder, headline(stream_port))
        processes.append(directory)

        program = e2e.start_program(tavimo, port)

        last = []

        def rows_shown():
            window = e2e.read_window(pyatspi, program.pid)
            last[:] = [window]
            if window is None:
                return None
            frames, cells, labels = window
            backup_said = any("Events.ini.bak" in label for label in labels)
            if ("[Denied]" in cells and "rec station" in cells and "番組数：3" in labels
                    and backup_said):
                return window
            return None

        try:
            frames, cells, labels = e2e.wait_for(
                rows_shown, "the rows, one of them [Denied], and Events.ini.bak in the status bar")
        except RuntimeError:
            desktop = pyatspi.Registry.getDesktop(0)
            apps = []
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    apps.append((app.name, app.get_process_id()))
                except Exception as error:
                    apps.append(str(error))
            print("last read of the window:", last, "pid", program.pid, "apps", apps,
                  "display", os.environ.get("DISPLAY"), file=sys.stderr)
            raise
        if "アニソン十番勝負" in cells:
            raise RuntimeError("the hidden station's name is readable: %r" % cells)
        print("cells:", [c for c in cells if c])
        if os.path.exists(leftover):
            raise RuntimeError("the killed save's temporary file is still there")

        def recorded():
            files = os.listdir(rule_folder)
            if len(files) == 1:
                path = os.path.join(rule_folder, files[0])
                if os.path.getsize(path) == len(stream_bytes()):
                    return path
            return None

        path = e2e.wait_for(recorded, "the rule's recording")
        with open(path, "rb") as f:
            if f.read() != stream_bytes():
                raise RuntimeError("the recording differs from the stream: " + path)
        name = os.path.basename(path)
        if not (name.startswith("rec station(") and name.endswith(").mp3")):
            raise RuntimeError("unexpected recording name %r" % name)
        print("recorded:", name)

        e2e.end_with_sigterm(program)
        with open(os.path.join(folder, "Events.ini"), "rb") as f:
            saved = f.read()
        expected = canonical([
            ("Hide", defaults(From="NAM", Substr="アニソン", LineDisable=1)),
            ("Rec", defaults(From="NAM", Substr="rec", Recording=1, RecordTo=rule_folder, LineBG=16)),
        ] + bulk_rules())
        if saved != expected:
            raise RuntimeError("Events.ini after the run:\n%r\nexpected:\n%r" %
                               (saved[:2000], expected[:2000]))
        with open(os.path.join(folder, "Events.ini.bak"), "rb") as f:
            if f.read() != user_text:
                raise RuntimeError("Events.ini.bak does not hold the user's text")
        if os.path.exists(os.path.join(folder, "Rec")):
            raise RuntimeError("the default recording folder was created")
        print("Events.ini written back in canonical form, the user's text in Events.ini.bak;"
              " exit code 0")
        return 0
    finally:
        e2e.kill(program)
        for process in processes:
            e2e.stop(process)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
