#!/usr/bin/python3
"""The CPU seconds of the whole tavimo program playing a stream for SECONDS (default 30)
with its spectrum graph at 500 ms, under Xvfb, sound into a PulseAudio null sink.

  bench/program_play_cpu.py [--build BUILD_DIR] [--seconds N]

icecast2 and PulseAudio come from the test fixtures (audio_fixture_servers), the directory
from headline_fixture_server; the play button is pressed through the accessibility bus, so
the program runs with Qt's AT-SPI bridge on. Prints the program's user + system CPU over the
playing time, and over the same time idle before it, read from /proc.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import e2e_support as e2e  # noqa: E402


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("BUILD_DIR", "build"))
    parser.add_argument("--seconds", type=float, default=30.0)
    return parser.parse_args()


def inner(arguments):
    import pyatspi

    pyatspi.Registry.getDesktop(0)
    build = os.path.abspath(arguments.build)
    folder = tempfile.mkdtemp(prefix="tavimo-bench-")
    servers = directory = program = None
    try:
        servers, port, pulse = e2e.start_audio_servers(
            os.path.join(build, "tests/fixtures/audio_fixture_servers"))
        headline = os.path.join(folder, "headline.dat")
        with open(headline, "wb") as f:
            f.write(b"SRV=127.0.0.1\nPRT=%s\nMNT=/sine.mp3\nTYPE=audio/mpeg\nNAM=sine\nCLN=1\n\n" % str(port).encode())
        directory, directory_port = e2e.start_server(
            os.path.join(build, "tests/fixtures/headline_fixture_server"), headline)
        tavimo = e2e.portable_copy(os.path.join(build, "src/app/tavimo"), folder)
        env = dict(e2e.program_environment(), PULSE_SERVER=pulse, PULSE_SINK="nullsink")
        program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % directory_port], env=env)

        def find(role_names, name):
            app = e2e.find_application(pyatspi, program.pid)
            for node in e2e.walk(app) if app is not None else []:
                if node.getRoleName() in role_names and node.name == name:
                    return node
            return None

        table = e2e.wait_for(lambda: find(("table",), "番組表"), "the station list")
        play = e2e.wait_for(lambda: find(("check box", "toggle button", "push button"), "再生"), "再生")
        e2e.wait_for(lambda: table.queryTable().nRows == 1, "the station")
        time.sleep(2)  # the first merge and start-up settle
        before = e2e.cpu_seconds(program.pid)
        time.sleep(arguments.seconds)
        idle = e2e.cpu_seconds(program.pid) - before
        table.queryTable().addRowSelection(0)
        play.queryAction().doAction(0)
        e2e.wait_for(lambda: play.getState().contains(pyatspi.STATE_CHECKED), "再生 pressed")
        before = e2e.cpu_seconds(program.pid)
        time.sleep(arguments.seconds)
        playing = e2e.cpu_seconds(program.pid) - before
        print("machine: %d x %s" % (os.cpu_count(), open("/proc/cpuinfo").read().split("model name")[1].split(":")[1].split("\n")[0].strip()))
        print("tavimo idle for %.0f s: %.2f s CPU" % (arguments.seconds, idle))
        print("tavimo playing with the spectrum graph at 500 ms for %.0f s: %.2f s CPU" % (arguments.seconds, playing))
        e2e.end_with_sigterm(program)
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(directory)
        e2e.stop_audio_servers(servers)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner))
