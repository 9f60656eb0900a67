#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the real tavimo binary plays and records a real icecast2 stream.

icecast2 (1 kHz sine mounts, fed by ffmpeg) and a PulseAudio null sink come from
audio_fixture_servers; the program, a copy in a folder of its own, runs under Xvfb with its
sound going to that sink. Through the accessibility bus the test selects a station and
presses 再生: the sink's monitor hears the stream, and the row is marked as playing; the MP3
station's page (served by this script on 127.0.0.1) is shown in the browser pane meanwhile,
and the spectrum graph draws the stream in a window of its own over the composed window. It
presses 再生 again: silence. Then an AAC station plays through the AAC path. Last, 録音 on
the MP3 station records into Rec/ in the program folder until 録音 is pressed again. SIGTERM
ends the program with exit code 0. Re-runs itself under dbus-run-session on an Xvfb display of its own;
every wait is bounded.
"""
import argparse
import array
import math
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

import e2e_support as e2e
from e2e_support import BOUND

STATIONS = [("サイン波 MP3", "/sine.mp3", "audio/mpeg"),
            ("サイン波 AAC", "/sine.aac", "audio/aacp")]


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--servers", required=True)
    parser.add_argument("--directory-server", required=True)
    parser.add_argument("--screenshot", help="where the window is shot while the first station plays")
    return parser.parse_args()


PAGE = b"<html><head><meta charset='utf-8'><title>page</title></head><body><h1>page</h1></body></html>"


def headline(port, page_url=None):
    """The stations; the first has its page at `page_url` when one is given."""
    text = ""
    for name, mount, kind in STATIONS:
        url = "URL=%s\n" % page_url if page_url and mount == STATIONS[0][1] else ""
        text += "SRV=127.0.0.1\nPRT=%d\nMNT=%s\nTYPE=%s\nNAM=%s\nCLN=1\n%s\n" % (port, mount, kind, name, url)
    return text.encode("cp932")


def red_pixels(screenshot, extents):
    """The strongly red pixels of the screenshot within `extents` (x, y, width, height)."""
    x, y, width, height = extents
    pixels = subprocess.run(["convert", screenshot, "-crop", "%dx%d+%d+%d" % (width, height, x, y), "+repage",
                             "-depth", "8", "txt:-"], check=True, capture_output=True, text=True,
                            timeout=BOUND).stdout
    red = 0
    for line in pixels.splitlines()[1:]:  # "x,y: (r,g,b)  #RRGGBB  ..."
        colour = line.split("#", 1)[1][:6] if "#" in line else ""
        if len(colour) == 6:
            r, g, b = (int(colour[i:i + 2], 16) for i in (0, 2, 4))
            red += r > 200 and g < 100 and b < 100
    return red


def graph_window_shown():
    """True when the X server has a mapped window of the graph's size, 65 x 43."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], check=True, capture_output=True, text=True,
                          timeout=BOUND).stdout
    return any(" 65x43+" in line for line in tree.splitlines())


def monitor_level(pulse, seconds=1.0):
    """RMS of what the null sink played during `seconds`."""
    env = dict(os.environ, PULSE_SERVER=pulse)
    parec = subprocess.Popen(["parec", "-d", "nullsink.monitor", "--raw", "--format=s16le",
                              "--rate=44100", "--channels=2"], stdout=subprocess.PIPE, env=env)
    wanted = int(44100 * 2 * 2 * seconds)
    data = b""
    deadline = time.monotonic() + BOUND
    try:
        while len(data) < wanted and time.monotonic() < deadline:
            ready, _, _ = select.select([parec.stdout], [], [], 1.0)
            if ready:
                chunk = os.read(parec.stdout.fileno(), 65536)
                if not chunk:
                    break
                data += chunk
    finally:
        parec.kill()
        parec.wait(timeout=BOUND)
    samples = array.array("h", data[: len(data) // 2 * 2])
    if not samples:
        raise RuntimeError("the sink's monitor gave nothing")
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def find(pyatspi, pid, roles, name):
    return e2e.find(e2e.find_application(pyatspi, pid), roles, name)


def named(pyatspi, pid, name):
    """The program's first accessible node called `name`, whatever its role, or None."""
    app = e2e.find_application(pyatspi, pid)
    return next((node for node in e2e.walk(app) if node.name == name), None) if app is not None else None


BUTTON = ("toggle button", "push button", "check box")  # Qt shows a toggle tool button as a check box


class PlayingProgram:
    """The audio servers, the directory fixture serving STATIONS and a copy of the program in
    `folder`, its sound going to the null sink, up with its list shown; with `page`, the first
    station has a page served on 127.0.0.1 (page_url). close() stops what start() started, by
    process id, also after a start that failed halfway."""

    def __init__(self, folder, page=False):
        self.folder = folder
        self.servers = self.directory = self.program = self.pages = self.page_url = None
        self.page = page

    def start(self, pyatspi, arguments):
        self.servers, port, self.pulse = e2e.start_audio_servers(arguments.servers)
        if self.page:
            self.pages, self.page_url = e2e.serve_page(PAGE)
        self.directory, directory_port = e2e.serve_headline(arguments.directory_server, self.folder,
                                                            headline(port, self.page_url))
        tavimo = e2e.portable_copy(arguments.tavimo, self.folder)
        with open(os.path.join(self.folder, "Settings.ini"), "w") as f:
            f.write("[Browser]\nAllowAsRoot=1\n")  # the page opens as root too
        env = dict(e2e.program_environment(), PULSE_SERVER=self.pulse, PULSE_SINK="nullsink")
        if self.page:
            # Under AddressSanitizer the leak check at exit cannot name the OpenGL driver that
            # the page brings, unloaded by then; the keyboard run plays and records the same
            # way without a page, with its leaks looked for.
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.program = e2e.start_program(tavimo, directory_port, env=env)
        pid = self.program.pid
        self.table = e2e.wait_for(lambda: find(pyatspi, pid, ("table",), "番組表"), "the station list")
        self.play = e2e.wait_for(lambda: find(pyatspi, pid, BUTTON, "再生"), "再生")
        self.record = e2e.wait_for(lambda: find(pyatspi, pid, BUTTON, "録音"), "録音")
        e2e.wait_for(lambda: self.table.queryTable().nRows == len(STATIONS), "the stations in the list")
        self.quiet = monitor_level(self.pulse, 0.5)
        self.rec = os.path.join(self.folder, "Rec")

    def recording_size(self):
        """The size of the one file in Rec/, 0 while there is none."""
        files = os.listdir(self.rec) if os.path.isdir(self.rec) else []
        return os.path.getsize(os.path.join(self.rec, files[0])) if len(files) == 1 else 0

    def wait_until_recording_ends(self):
        """Waits until the file stops growing (a stop ends a recording within about a
        second); returns its size."""
        sizes = [self.recording_size()]

        def stopped_growing():
            time.sleep(1.5)
            sizes.append(self.recording_size())
            return sizes[-1] == sizes[-2]

        e2e.wait_for(stopped_growing, "the recording to end")
        return sizes[-1]

    def close(self):
        e2e.kill(self.program)
        e2e.stop(self.directory)
        e2e.stop_audio_servers(self.servers)
        if self.pages is not None:
            self.pages.shutdown()
            self.pages.server_close()


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    run = PlayingProgram(tempfile.mkdtemp(prefix="tavimo-play-"), page=True)
    try:
        run.start(pyatspi, arguments)
        table, play, record, pulse = run.table, run.play, run.record, run.pulse

        def row_of(name):
            cells = table.queryTable()
            for row in range(cells.nRows):
                if cells.getAccessibleAt(row, 1).name == name:
                    return row
            raise RuntimeError("no row for " + name)

        def select_and_press(name, button):
            cells = table.queryTable()
            e2e.wait_for(lambda: cells.addRowSelection(row_of(name)) or cells.isRowSelected(row_of(name)),
                         "the selection of " + name)
            button.queryAction().doAction(0)

        def checked(button):
            return button.getState().contains(pyatspi.STATE_CHECKED)

        for name, _, _ in STATIONS:
            select_and_press(name, play)
            e2e.wait_for(lambda: checked(play), "再生 pressed")
            level = e2e.wait_for(lambda: (lambda l: l if l > 500 else None)(monitor_level(pulse)),
                                 "the stream of %s on the sink" % name)
            marks = table.queryTable().getAccessibleAt(row_of(name), 0).description
            print("%s: monitor RMS %.0f (before: %.0f), marks %r" % (name, level, run.quiet, marks))
            if "再生中" not in marks:
                raise RuntimeError("the playing row is not marked: %r" % marks)
            if name == STATIONS[0][0]:
                address = e2e.wait_for(lambda: find(pyatspi, run.program.pid, ("text",), "アドレス"), "the address box")
                e2e.wait_for(lambda: address.queryText().getText(0, -1) == run.page_url, "the page in the pane")
                graph = e2e.wait_for(lambda: named(pyatspi, run.program.pid, "スペクトラム"), "the spectrum graph")
                box = graph.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                shot = arguments.screenshot or os.path.join(run.folder, "playing.png")

                def graph_drawn():
                    e2e.take_screenshot(shot)
                    return red_pixels(shot, (box.x, box.y, box.width, box.height)) > 10

                e2e.wait_for(graph_drawn, "the spectrum in the graph beside the page")
                e2e.wait_for(graph_window_shown, "the graph's window of its own")
                print("with the page shown, the graph draws the stream in a window of its own")
                e2e.check_screenshot(shot)
            play.queryAction().doAction(0)  # released: the stream stops
            e2e.wait_for(lambda: not checked(play), "再生 released")
            e2e.wait_for(lambda: monitor_level(pulse, 0.5) < 5, "silence after the stop")

        select_and_press(STATIONS[0][0], record)
        e2e.wait_for(lambda: run.recording_size() > 16000, "the recording to grow")
        record.queryAction().doAction(0)  # released: the recording ends
        e2e.wait_for(lambda: not checked(record), "録音 released")
        size = run.wait_until_recording_ends()
        print("recorded %d bytes into %s" % (size, os.listdir(run.rec)[0]))

        e2e.end_with_sigterm(run.program)
        return 0
    finally:
        run.close()
        shutil.rmtree(run.folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
