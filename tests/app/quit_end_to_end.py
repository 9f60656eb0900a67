#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: every way of quitting the real tavimo binary ends it and saves the rules,
whatever its other windows went through before.

One program start for each way of quitting (終了(X), the window's close box, SIGTERM,
SIGINT), each after another mix of the non-modal windows (検索 with a search and a
double-clicked result, 録音一覧, 放送履歴, 一言メッセージ, バージョン情報 and the rule editor),
opened and then closed, hidden (完了, Escape, 閉じる, OK) or left open (the modal ones only
where the way of quitting does not go through the blocked main window). The first run is the
one a user reported: a result double-clicked, 完了, 録音一覧 closed by Escape, then 終了.
Each run must end with exit code 0 within the bound, and Events.ini must have been written
again (a new file renamed over the old one) with its rule. Re-runs itself under
dbus-run-session on an Xvfb display of its own; every wait is bounded.
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

import e2e_support as e2e

WINDOW = ("dialog", "frame", "alert", "window")
RETURN, ESCAPE = 0xFF0D, 0xFF1B
# One rule written by hand; the end writes it back in its own form, with every key.
EVENTS = "[e2e quit]\r\nFrom=NAM\r\nSubstr=ジャズ\r\nLineColoring=1\r\n"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def press_close_box(title):
    """What a window manager sends when the close box is clicked (WM_DELETE_WINDOW), to every
    window titled `title`; there is no window manager on the test's display."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True,
                          check=True, timeout=e2e.BOUND).stdout
    windows = [int(m.group(1), 16)
               for m in re.finditer(r'^\s*(0x[0-9a-f]+) "%s"' % re.escape(title), tree, re.M)]
    if not windows:
        raise RuntimeError("no X window titled %r" % title)
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    try:
        for window in windows:
            event = XEvent()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class Run:
    """One start of the program with its own program folder and an Events.ini of one rule."""

    def __init__(self, pyatspi, arguments, port):
        self.pyatspi = pyatspi
        self.folder, tavimo = e2e.program_copy(arguments.tavimo)
        self.events = os.path.join(self.folder, "Events.ini")
        with open(self.events, "wb") as f:
            f.write(EVENTS.encode("cp932"))
        self.events_inode = os.stat(self.events).st_ino
        self.program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port],
                                        env=e2e.program_environment())
        self.table = e2e.wait_for(lambda: e2e.find(self.app(), ("table",), "番組表"),
                                  "the station list")
        e2e.wait_for(lambda: self.table.queryTable().nRows == 3, "the stations in the list")

    def app(self):
        return e2e.find_application(self.pyatspi, self.program.pid)

    def showing(self, title):
        window = e2e.find(self.app(), WINDOW, title)
        return window is not None and window.getState().contains(self.pyatspi.STATE_SHOWING)

    def command(self, caption):
        item = e2e.wait_for(lambda: e2e.find(self.app(), ("menu item",), caption), caption)
        item.queryAction().doAction(0)

    def open(self, caption, title):
        self.command(caption)
        e2e.wait_for(lambda: self.showing(title), "the window " + title)
        return e2e.find(self.app(), WINDOW, title)

    def press(self, window, caption):
        e2e.find(window, ("push button",), caption).queryAction().doAction(0)

    def key(self, keysym):
        self.pyatspi.Registry.generateKeyboardEvent(keysym, None, self.pyatspi.KEY_SYM)

    def gone(self, title):
        e2e.wait_for(lambda: not self.showing(title), "the window %s to close" % title)

    # --- the windows, each opened and then closed as a user does, or left open

    def search(self, close=True):
        pyatspi = self.pyatspi
        dialog = self.open("検索(S)...", "検索")
        e2e.find(dialog, ("text", "entry"), "検索文字列:").queryEditableText().setTextContents("ジャズ")
        self.press(dialog, "検索")
        results = e2e.find(dialog, ("table",), "検索結果")
        e2e.wait_for(lambda: results.queryTable().nRows == 1, "one search result")
        cell = results.queryTable().getAccessibleAt(0, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = cell.x + 5, cell.y + cell.height // 2
        pyatspi.Registry.generateMouseEvent(x, y, "b1c")
        pyatspi.Registry.generateMouseEvent(x, y, "b1d")  # the double click goes to the station
        cells = self.table.queryTable()
        e2e.wait_for(lambda: cells.nSelectedRows == 1
                     and "ジャズ" in cells.getAccessibleAt(cells.getSelectedRows()[0], 2).name,
                     "the double-clicked station selected in the list")
        if close:
            self.press(e2e.find(self.app(), WINDOW, "検索"), "完了")
            self.gone("検索")

    def recordings(self, close=True):
        self.open("録音一覧(W)...", "録音一覧")
        if close:
            self.key(ESCAPE)
            self.gone("録音一覧")

    def history(self, close=True):
        self.open("放送履歴(H)...", "放送履歴")
        if close:
            self.key(ESCAPE)
            self.gone("放送履歴")

    def message(self, close=True):
        dialog = self.open("一言メッセージ(M)...", "一言メッセージ")
        if close:
            self.press(dialog, "閉じる")
            self.gone("一言メッセージ")

    def version(self, close=True):
        dialog = self.open("バージョン情報(I)...", "バージョン情報")
        if close:
            self.press(dialog, "OK")
            self.gone("バージョン情報")

    def editor(self, close=True):
        self.open("イベント設定(E)...", "イベント編集")
        if close:
            self.key(ESCAPE)  # closes as 完了 does
            self.gone("イベント編集")

    # --- the end

    def quit(self, way):
        if way == "exit":
            self.command("終了(X)")
        elif way == "close box":
            press_close_box("Tavimo")
        elif way == "SIGTERM":
            self.program.send_signal(signal.SIGTERM)
        elif way == "SIGINT":
            self.program.send_signal(signal.SIGINT)
        try:
            code = self.program.wait(timeout=e2e.BOUND)
        except subprocess.TimeoutExpired:
            raise RuntimeError("tavimo still runs %d s after %s" % (e2e.BOUND, way))
        if code != 0:
            raise RuntimeError("tavimo ended with %d after %s" % (code, way))
        with open(self.events, "rb") as f:
            saved = f.read().decode("cp932")
        if os.stat(self.events).st_ino == self.events_inode or "[e2e quit]" not in saved or "LineDisable=" not in saved:
            raise RuntimeError("Events.ini was not written at the end after %s" % way)

    def close(self):
        e2e.kill(self.program)
        shutil.rmtree(self.folder, ignore_errors=True)


# Each way of quitting after its own mix; False leaves that window open (or hidden again).
RUNS = [
    ("exit", [("search", True), ("recordings", True)]),
    # A modal dialog blocks the main window's close box (as a window manager does): the box
    # is pressed with the modeless ones open.
    ("close box", [("search", True), ("history", True), ("message", True), ("version", True),
                   ("recordings", False), ("search", False)]),
    ("SIGTERM", [("search", True), ("recordings", True), ("history", True), ("message", True),
                 ("version", True), ("editor", True), ("search", True), ("history", False),
                 ("editor", False)]),
    ("SIGINT", [("search", False), ("recordings", False), ("history", False), ("message", False)]),
]


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    server, port = e2e.start_server(arguments.server, arguments.fixture)
    try:
        for way, steps in RUNS:
            run = Run(pyatspi, arguments, port)
            try:
                for window, close in steps:
                    getattr(run, window)(close)
                run.quit(way)
                print("%s after %s: exit code 0, Events.ini written"
                      % (way, ", ".join(w + ("" if c else " (left open)") for w, c in steps)))
            finally:
                run.close()
        return 0
    finally:
        e2e.stop(server)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
