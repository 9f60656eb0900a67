#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: the message and version dialogs of the real tavimo binary under Xvfb.

A copy of the binary in a folder of its own, with a Settings.ini whose [Message] Endpoint is a
small HTTP server of this script on 127.0.0.1. Through the accessibility bus (AT-SPI) the
script opens the version dialog from the help menu, reads its texts, takes a screenshot of
the screen, checks that it is not blank and that the middle of the screen shows the
dialog's picture, and closes it with OK; then opens the message
dialog, reads its texts, types a memo with Japanese characters, presses 送る, checks the
query the server received (CP932 bytes as upper-case %XX, Pass from Settings.ini), reads the
box "送信が完了しました。" titled "送達" and presses its OK, which closes the dialog. Opened
again, the dialog holds the text that was sent, and SIGTERM must end the program with the
dialog open, exit code 0. Re-runs itself under dbus-run-session on an Xvfb display of its own; every
wait is bounded.
"""
import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

import e2e_support as e2e

SCRIPT = "/cgi-bin/SoftMsg/message.cgi"
PASS = "e2e-pass"
MEMO = "e2e テスト\nソ"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--screenshot", required=True)
    parser.add_argument("--picture", required=True, help="the version dialog's JPEG")
    return parser.parse_args()


def mean_colour(path, crop=None):
    """The mean (r, g, b) of an image, or of the part `crop` ("WxH+X+Y") of it."""
    command = ["convert", path] + (["-crop", crop, "+repage"] if crop else []) + [
        "-resize", "1x1!", "-depth", "8", "-format", "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]",
        "info:"]
    out = subprocess.run(command, check=True, capture_output=True, text=True, timeout=e2e.BOUND)
    return [int(v) for v in out.stdout.split()]


def check_picture_on_screen(screenshot, picture):
    """The dialog, centred on the 1280 x 1024 screen, shows our picture: the mean colour of its
    place is the picture's own (the texts and the button change it a little)."""
    on_screen = mean_colour(screenshot, "500x347+390+338")
    own = mean_colour(picture)
    if max(abs(a - b) for a, b in zip(on_screen, own)) > 12:
        raise RuntimeError("the dialog's place shows %r, the picture is %r" % (on_screen, own))
    print("the picture on screen: mean colour %r (the file: %r)" % (on_screen, own))


def encode_query_value(data):
    copied = set(b"!$'()*-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz")
    return "".join(chr(b) if b in copied else "+" if b == 0x20 else "%%%02X" % b for b in data)


class MessageServer(http.server.ThreadingHTTPServer):
    """Answers every GET with 200 and keeps the request paths."""

    def __init__(self):
        self.paths = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.paths.append(self.path)
                body = b"ok"
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)


def nodes(pyatspi, pid):
    app = e2e.find_application(pyatspi, pid)
    return list(e2e.walk(app)) if app is not None else []


def find(pyatspi, pid, roles, name):
    for node in nodes(pyatspi, pid):
        try:
            if node.getRoleName() in roles and name(node.name):
                return node
        except Exception:  # a node that went away while being asked
            continue
    return None


def window_named(pyatspi, pid, title):
    return find(pyatspi, pid, ("dialog", "alert", "frame", "window"), lambda n: n == title)


def showing(pyatspi, pid, title):
    window = window_named(pyatspi, pid, title)
    return window is not None and window.getState().contains(pyatspi.STATE_SHOWING)


def names_in(window):
    return [node.name for node in e2e.walk(window)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press"):
            action.doAction(i)
            return
    action.doAction(0)


def expect_names(window, expected, what):
    names = names_in(window)
    missing = [name for name in expected if name not in names]
    if missing:
        raise RuntimeError("%s lacks %r; it shows %r" % (what, missing, names))
    print(what + ":", [name for name in names if name])


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    folder = tempfile.mkdtemp(prefix="tavimo-dialogs-")
    messages = MessageServer()
    threading.Thread(target=messages.serve_forever, daemon=True).start()
    server = program = None
    try:
        server, port = e2e.start_server(arguments.server, arguments.fixture)
        tavimo = e2e.portable_copy(arguments.tavimo, folder)
        with open(os.path.join(folder, "Settings.ini"), "w") as f:
            f.write("[Message]\r\nEndpoint=http://127.0.0.1:%d%s\r\nPass=%s\r\n"
                    % (messages.server_address[1], SCRIPT, PASS))
        program = e2e.start_program(tavimo, port)
        pid = program.pid

        def menu_item(text):
            return e2e.wait_for(lambda: find(pyatspi, pid, ("menu item",),
                                             lambda n: n.startswith(text)), text)

        press(menu_item("バージョン情報"))
        version = e2e.wait_for(lambda: window_named(pyatspi, pid, "バージョン情報"),
                               "the version dialog")
        expect_names(version, ["Version 1.00 beta", "この絵は一時的なものです", "OK"],
                     "the version dialog")
        e2e.take_screenshot(arguments.screenshot)
        e2e.check_screenshot(arguments.screenshot)
        check_picture_on_screen(arguments.screenshot, arguments.picture)
        press(find(pyatspi, pid, ("push button",), lambda n: n == "OK"))
        e2e.wait_for(lambda: not showing(pyatspi, pid, "バージョン情報"), "the version dialog to close")

        press(menu_item("一言メッセージ"))
        dialog = e2e.wait_for(lambda: window_named(pyatspi, pid, "一言メッセージ"), "the message dialog")
        expect_names(dialog, ["一言メッセージ",
                              "作者へメッセージを送ることができます。お気軽にご利用ください。",
                              "メッセージ", "送る", "閉じる"], "the message dialog")
        memo = find(pyatspi, pid, ("text",), lambda n: n == "メッセージ")
        memo.queryEditableText().setTextContents(MEMO)
        press(find(pyatspi, pid, ("push button",), lambda n: n == "送る"))
        e2e.wait_for(lambda: messages.paths, "the message at the server")
        expected = "%s?Pass=%s&Main=%s&soft=Tavimo+1.00+beta" % (
            SCRIPT, PASS, encode_query_value(MEMO.replace("\n", "\r\n").encode("cp932")))
        if messages.paths != [expected]:
            raise RuntimeError("the server got %r, not %r" % (messages.paths, expected))
        print("request:", messages.paths[0].replace(PASS, "<Pass>"))
        box = e2e.wait_for(lambda: window_named(pyatspi, pid, "送達"), "the box after the send")
        expect_names(box, ["送信が完了しました。", "OK"], "the box")
        press([node for node in e2e.walk(box)
               if node.getRoleName() == "push button" and node.name == "OK"][0])
        e2e.wait_for(lambda: window_named(pyatspi, pid, "送達") is None, "the box to close")
        e2e.wait_for(lambda: not showing(pyatspi, pid, "一言メッセージ"), "the message dialog to close")

        # Opened again, it holds the text that was sent; the end comes with the dialog open.
        press(menu_item("一言メッセージ"))
        e2e.wait_for(lambda: showing(pyatspi, pid, "一言メッセージ"), "the message dialog again")
        memo = find(pyatspi, pid, ("text",), lambda n: n == "メッセージ")
        kept = memo.queryText().getText(0, -1)
        if kept.replace("\r\n", "\n") != MEMO:
            raise RuntimeError("the memo holds %r, not %r" % (kept, MEMO))
        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        messages.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
