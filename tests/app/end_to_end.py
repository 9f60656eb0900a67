#!/usr/bin/python3
"""End to end: the real tavimo binary under Xvfb, pointed at the headline fixture server.

Waits until the station list, read through the accessibility bus (AT-SPI), shows the
fixture's stations and the status bar their count, takes a screenshot of the screen and
checks that it is not blank, then ends the program with SIGTERM and expects exit code 0.
Before that, bad options and a missing display must be refused with one line. Re-runs
itself under dbus-run-session and xvfb-run -a (a free display number), so it needs
no display of its own; every wait is bounded.
"""
import argparse
import os
import select
import signal
import subprocess
import sys
import time

BOUND = 30.0  # seconds for each wait


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tavimo", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("--screenshot", required=True)
    return parser.parse_args()


def check_refusals(arguments):
    """Bad options give exit code 2, and no display exit code 1, each with one line."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    cases = [(["--bogus"], 2, "--bogus"),
             (["--directory", "ftp://a.jp"], 2, "ftp://a.jp"),
             (["--directory"], 2, "--directory"),
             ([], 1, "DISPLAY is not set")]
    unreachable = dict(env, DISPLAY=":65000")  # no X server has that number here
    runs = [(env, case) for case in cases] + [(unreachable, ([], 1, '":65000"'))]
    for run_env, (options, code, named) in runs:
        run = subprocess.run([arguments.tavimo] + options, env=run_env, capture_output=True,
                             text=True, timeout=BOUND)
        lines = run.stderr.strip().splitlines()
        if run.returncode != code or len(lines) != 1 or named not in lines[0]:
            raise RuntimeError("tavimo %r: exit %d, stderr %r" % (options, run.returncode, run.stderr))


def outer(arguments):
    """Starts a session bus and an X server with a free display, and this script in them."""
    check_refusals(arguments)
    env = dict(os.environ, TAVIMO_END_TO_END_INNER="1")
    command = ["timeout", "-k", "5", "110", "dbus-run-session", "--",
               "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
               sys.executable, os.path.abspath(__file__)] + sys.argv[1:]
    # Two runs that pick the same free display number at once: the loser's Xvfb does not
    # start, and it tries again with the next free number.
    for attempt in range(3):
        run = subprocess.run(command, env=env, capture_output=True, text=True)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if "Xvfb failed to start" not in run.stderr:
            break
    return run.returncode


def fixture_names(path):
    """The NAM values of the headline file, as the list shows them."""
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    return [line[4:] for line in text.split("\n") if line.startswith("NAM=")]


def start_server(arguments):
    server = subprocess.Popen([arguments.server, arguments.fixture], stdout=subprocess.PIPE)
    ready, _, _ = select.select([server.stdout], [], [], BOUND)
    if not ready:
        raise RuntimeError("the fixture server printed no port")
    port = int(server.stdout.readline().decode().strip())
    return server, port


def walk(node, depth=0):
    yield node
    if depth > 30:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while being asked
            continue
    return None


def read_window(pyatspi, pid):
    """(frame names, table cell names, status labels) of the program, or None."""
    app = find_application(pyatspi, pid)
    if app is None:
        return None
    frames, cells, labels = [], [], []
    for node in walk(app):
        role = node.getRoleName()
        if role == "frame":
            frames.append(node.name)
        elif role == "table cell":
            cells.append(node.name)
        elif role == "label" and node.parent is not None and node.parent.getRoleName() == "status bar":
            labels.append(node.name)
    return frames, cells, labels


def wait_for(condition, what):
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def not_blank(path):
    colours = subprocess.run(["convert", path, "-format", "%k", "info:"], check=True,
                             capture_output=True, text=True, timeout=BOUND).stdout
    return int(colours.strip()) > 16


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus before the program
    expected = fixture_names(arguments.fixture)
    server, port = start_server(arguments)
    program = None
    try:
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("QT_QPA_PLATFORM", None)
        program = subprocess.Popen([arguments.tavimo, "--directory", "http://127.0.0.1:%d" % port],
                                   env=env)

        def stations_shown():
            window = read_window(pyatspi, program.pid)
            if window is None:
                return None
            frames, cells, labels = window
            if all(name in cells for name in expected) and "番組数：%d" % len(expected) in labels:
                return window
            return None

        frames, cells, labels = wait_for(stations_shown, "the fixture's stations in the list")
        print("window:", frames, "status:", labels)
        if "Tavimo" not in frames:
            raise RuntimeError("no window titled Tavimo: %r" % frames)

        os.makedirs(os.path.dirname(arguments.screenshot), exist_ok=True)
        subprocess.run(["import", "-window", "root", arguments.screenshot], check=True,
                       timeout=BOUND)
        if not not_blank(arguments.screenshot):
            raise RuntimeError("the screenshot is blank: " + arguments.screenshot)
        print("screenshot:", arguments.screenshot)

        program.send_signal(signal.SIGTERM)
        code = program.wait(timeout=BOUND)
        if code != 0:
            raise RuntimeError("tavimo ended with %d after SIGTERM" % code)
        print("tavimo ended with 0 after SIGTERM")
        return 0
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait(timeout=BOUND)
        server.terminate()
        server.wait(timeout=BOUND)


def main():
    arguments = parse_arguments()
    try:
        if os.environ.get("TAVIMO_END_TO_END_INNER") != "1":
            return outer(arguments)
        return inner(arguments)
    except Exception as error:  # the reason goes to the test log
        print("end_to_end:", error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
