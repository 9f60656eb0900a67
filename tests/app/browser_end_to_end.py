#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real tavimo binary under Xvfb with a station whose web page is served on 127.0.0.1:
the station is selected through the accessibility bus, the browser pane loads the page (its
address box shows the view's form of the address), and a screenshot of the window, kept in
the build folder, shows the page's own colour. As root, where pages open only when
Settings.ini allows them, the program folder's Settings.ini does, and this also shows that
the view then runs without its sandbox (with it, it would load nothing).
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

PAGE_COLOUR = "2A7AE2"  # the page's background, looked for in the screenshot
PAGE = ("<html><head><title>Tavimo test page</title></head>"
        "<body style='background:#%s;color:white;font-size:40px'>"
        "<h1>深夜のラジオ放送</h1><p>a page served on 127.0.0.1</p></body></html>" % PAGE_COLOUR)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True, help="headline_fixture_server")
    parser.add_argument("--screenshot", required=True)
    return parser.parse_args()


class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = PAGE.encode("utf-8") if self.path == "/station/" else b""
        self.send_response(200 if body else 404)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def headline(page_url):
    fields = ["TIMS=26/12/24 01:00:00", "SRV=127.0.0.1", "PRT=9", "MNT=/live", "TYPE=audio/mpeg",
              "NAM=深夜のラジオ放送", "GNL=アニメソング", "DESC=毎週の番組です", "SONG=Artist - Title",
              "URL=" + page_url, "CLN=1", "CLNS=2", "MAX=100", "BIT=128", "SMPL=44100", "CHS=2",
              "DJ=なまえ"]
    return ("\n".join(fields) + "\n\n").encode("cp932")


def find(pyatspi, pid, role, name):
    return e2e.find(e2e.find_application(pyatspi, pid), (role,), name)


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    pages = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    threading.Thread(target=pages.serve_forever, daemon=True).start()
    page_url = "http://127.0.0.1:%d/station/" % pages.server_address[1]
    folder = tempfile.mkdtemp(prefix="tavimo-browser-")
    server = program = None
    try:
        server, port = e2e.serve_headline(arguments.server, folder, headline(page_url))
        # Under AddressSanitizer the program's leak check at exit cannot name the OpenGL driver,
        # which is unloaded by then, so it cannot be told apart: it is left to the window tests,
        # which run the same pane without a driver.
        env = e2e.program_environment()
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        # A copy in a folder of its own: one copy of the program runs per program folder.
        tavimo = e2e.portable_copy(arguments.tavimo, folder)
        with open(os.path.join(folder, "Settings.ini"), "w") as f:
            f.write("[Browser]\nAllowAsRoot=1\n")
        program = e2e.start_program(tavimo, port, env=env)

        table = e2e.wait_for(lambda: find(pyatspi, program.pid, "table", "番組表"), "the station list")
        address = e2e.wait_for(lambda: find(pyatspi, program.pid, "text", "アドレス"), "the address box")
        e2e.wait_for(lambda: table.queryTable().nRows == 1, "the station in the list")

        def text_of(node):
            return node.queryText().getText(0, -1)

        if text_of(address) != "":
            raise RuntimeError("the address box shows %r before the first page" % text_of(address))
        cells = table.queryTable()
        e2e.wait_for(lambda: cells.addRowSelection(0) or cells.isRowSelected(0), "the selection")
        e2e.wait_for(lambda: text_of(address) == page_url, "the page in the address box")

        def page_painted():
            e2e.take_screenshot(arguments.screenshot)
            histogram = subprocess.run(["convert", arguments.screenshot, "-format", "%c",
                                        "histogram:info:-"], check=True, capture_output=True,
                                       text=True, timeout=e2e.BOUND).stdout
            return PAGE_COLOUR in histogram.upper()

        e2e.wait_for(page_painted, "the page's colour in a screenshot")
        e2e.check_screenshot(arguments.screenshot)
        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        pages.shutdown()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
