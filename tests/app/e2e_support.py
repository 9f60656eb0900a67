# SPDX-License-Identifier: GPL-3.0-or-later
"""What the end-to-end tests of the real tavimo binary share: a session bus and an X server
of their own (the script runs itself again inside them), the fixture server, reading the
program's window through the accessibility bus (AT-SPI) and bounded waits.
"""
import fcntl
import http.server
import os
import select
import shutil
import socket
import signal
import subprocess
import sys
import tempfile
import threading
import time

BOUND = 30.0  # seconds for each wait
INNER = "TAVIMO_END_TO_END_INNER"


def is_inner():
    return os.environ.get(INNER) == "1"


def display_answers(number):
    """True when both of the display's local sockets (abstract and in /tmp) take a connection."""
    for address in ("\0/tmp/.X11-unix/X" + number, "/tmp/.X11-unix/X" + number):
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(address)
            except OSError:
                return False
    return True


def start_xvfb():
    """Starts Xvfb on a display number it chooses itself (-displayfd) and returns (process,
    display, pipe) once the display answers. Runs at once take turns to start theirs (a lock
    file), since two servers that look for a free number together can spoil each other's
    sockets. The caller closes `pipe` once Xvfb has ended: Xvfb writes its number there again
    whenever its last client leaves, and a closed pipe ends it."""
    # In /tmp beside the X sockets, so that every run on the machine shares it.
    try:
        lock = os.open("/tmp/tavimo-e2e-xvfb.lock", os.O_RDWR | os.O_CREAT, 0o666)
    except OSError:
        lock = None  # another user's lock file: start without taking turns
    try:
        if lock is not None:
            fcntl.flock(lock, fcntl.LOCK_EX)
        for attempt in range(3):
            read_end, write_end = os.pipe()
            process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            ready, _, _ = select.select([read_end], [], [], BOUND)
            number = os.read(read_end, 16).decode().strip() if ready else ""
            if number and display_answers(number):
                return process, ":" + number, read_end
            process.kill()
            process.wait()
            os.close(read_end)
    finally:
        if lock is not None:
            os.close(lock)
    raise RuntimeError("Xvfb did not start")


def rerun_in_session(script, bound=110, live=False):
    """Runs `script` with this process's arguments under dbus-run-session on an Xvfb display
    of its own, for at most `bound` seconds, and returns its exit code. Its output is written
    out when it ends, or with `live` as it comes (a bench's lines)."""
    # The accessibility bus puts its socket in the runtime folder: one of its own for each
    # run, or two runs at once meet on one bus.
    runtime = tempfile.mkdtemp(prefix="tavimo-e2e-runtime-")
    os.chmod(runtime, 0o700)
    xvfb, display, xvfb_pipe = start_xvfb()
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, DISPLAY=display, **{INNER: "1"})
        env.pop("WAYLAND_DISPLAY", None)
        command = ["timeout", "-k", "5", str(int(bound)), "dbus-run-session", "--",
                   sys.executable, os.path.abspath(script)] + sys.argv[1:]
        run = subprocess.run(command, env=env, capture_output=not live, text=True)
        if not live:
            sys.stdout.write(run.stdout)
            sys.stderr.write(run.stderr)
        if xvfb.poll() is not None:
            sys.stderr.write("end_to_end: Xvfb on %s ended during the run (exit code %d)\n"
                             % (display, xvfb.returncode))
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(timeout=10)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
        os.close(xvfb_pipe)
        shutil.rmtree(runtime, ignore_errors=True)
    return run.returncode


def cpu_seconds(pid):
    """The user and system CPU time process `pid` has used, in seconds."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def start_server(server, path, *options):
    """Starts the headline fixture server on `path`; returns (process, port)."""
    process = subprocess.Popen([server, path] + list(options), stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], BOUND)
    if not ready:
        process.kill()
        raise RuntimeError("the fixture server printed no port")
    return process, int(process.stdout.readline().decode().strip())


def serve_headline(server, folder, body, *options):
    """Writes `body` as the headline into `folder` and serves it; returns (process, port)."""
    path = os.path.join(folder, "headline.dat")
    with open(path, "wb") as f:
        f.write(body)
    return start_server(server, path, *options)


def serve_page(body):
    """Serves the HTML page `body` at every address of a server on 127.0.0.1, on a thread of
    its own; returns (server, the address of its /station/ page). The caller ends it with
    shutdown() and server_close()."""

    class Page(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/station/" % server.server_address[1]


def start_audio_servers(path):
    """Starts audio_fixture_servers (icecast2 with its sine mounts, a PulseAudio null sink);
    returns (process, icecast port, PulseAudio address). Closing its stdin stops them."""
    process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    ready, _, _ = select.select([process.stdout], [], [], 60)
    if not ready:
        process.kill()
        raise RuntimeError("icecast2 and PulseAudio did not come up")
    port, pulse = process.stdout.readline().decode().split()
    return process, int(port), pulse


def stop_audio_servers(process):
    if process is not None:
        process.stdin.close()  # ends the servers, which stop theirs by process id
        try:
            process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=BOUND)


def stop(process):
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=BOUND)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=BOUND)


def end_with_sigterm(program):
    """SIGTERM closes the window in the normal order; the exit code must be 0."""
    program.send_signal(signal.SIGTERM)
    code = program.wait(timeout=BOUND)
    if code != 0:
        raise RuntimeError("tavimo ended with %d after SIGTERM" % code)
    print("tavimo ended with 0 after SIGTERM")


def kill(program):
    """Ends a program that is still running when a test fails."""
    if program is not None and program.poll() is None:
        program.kill()
        program.wait(timeout=BOUND)


def main(script, parse_arguments, inner, outer=None):
    """The test's entry point: outside a session it starts one and runs again inside it; the
    reason of a failure goes to the test log."""
    arguments = parse_arguments()
    name = os.path.splitext(os.path.basename(script))[0]
    try:
        if not is_inner():
            return outer(arguments) if outer else rerun_in_session(script)
        return inner(arguments)
    except Exception as error:
        print(name + ":", error, file=sys.stderr)
        return 1


def portable_copy(tavimo, folder):
    """Copies the program into `folder` with the marker that makes that folder its program
    folder (Events.ini, Settings.ini, history.tsv, Rec/), so that nothing of the run goes
    into the user's folders. Returns the copy's path."""
    path = os.path.join(folder, "tavimo")
    shutil.copy2(tavimo, path)
    open(os.path.join(folder, "portable"), "w").close()
    return path


def program_copy(tavimo):
    """A portable copy of the program in a folder of its own, which is then its program
    folder: one copy runs per program folder, so runs side by side each need their own.
    Returns (folder, path); the caller removes the folder."""
    folder = tempfile.mkdtemp(prefix="tavimo-e2e-program-")
    return folder, portable_copy(tavimo, folder)


def program_environment():
    """The environment the program runs in: Qt's accessibility bridge on, the real display,
    and web pages from 127.0.0.1 only (any other name fails in the browser pane, unlooked-up)."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QTWEBENGINE_CHROMIUM_FLAGS='--host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"')
    env.pop("QT_QPA_PLATFORM", None)
    env.pop(INNER, None)
    return env


def start_program(tavimo, port, env=None, **popen):
    """The program against the directory server on 127.0.0.1:`port`, in `env` (by default
    the tests' program environment); `popen` goes to subprocess.Popen."""
    return subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port],
                            env=program_environment() if env is None else env, **popen)


def walk(node, depth=0):
    yield node
    if depth > 30:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, roles, name):
    """The first node under `root` (None: none) with one of `roles` and the accessible name
    `name`; a node that goes away while it is asked is passed over."""
    if root is None:
        return None
    for node in walk(root):
        try:
            if node.getRoleName() in roles and node.name == name:
                return node
        except Exception:
            continue
    return None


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


def vanished_object_errors():
    """The error a read of the accessibility tree meets when an object it holds goes away
    (a refresh rebuilding the table's cells, a dialog closing) while it walks."""
    try:
        from gi.repository import GLib
    except ImportError:
        return ()
    return (GLib.GError,)


def wait_for(condition, what, bound=BOUND):
    """Polls condition until it answers; a read that met a vanishing object is read again."""
    retried = vanished_object_errors()
    deadline = time.monotonic() + bound
    last_error = None
    while time.monotonic() < deadline:
        try:
            result = condition()
        except retried as error:
            last_error = error
            result = None
        if result:
            return result
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what
                       + (" (last read failed: %s)" % last_error if last_error else ""))


def take_screenshot(path):
    """The whole X screen into `path`, its folder made first."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["import", "-window", "root", path], check=True, timeout=BOUND)


def not_blank(path):
    colours = subprocess.run(["convert", path, "-format", "%k", "info:"], check=True,
                             capture_output=True, text=True, timeout=BOUND).stdout
    return int(colours.strip()) > 16


def check_screenshot(path):
    if not not_blank(path):
        raise RuntimeError("the screenshot is blank: " + path)
    print("screenshot:", path)
