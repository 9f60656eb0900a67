#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End to end: `cmake --install` into a temporary prefix, the installed files checked with
desktop-file-validate and appstreamcli, then the installed program run under Xvfb from
the prefix made read-only: it keeps its files in $XDG_CONFIG_HOME/tavimo/, and a second
start hands over to the running copy and leaves at once. Every wait is bounded.
"""
import argparse
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

import e2e_support as e2e
from e2e_support import BOUND

APP_ID = "org.tavimo.Tavimo"
PREFIX = "TAVIMO_INSTALL_PREFIX"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise RuntimeError(path + " is no PNG")
    return struct.unpack(">II", head[16:24])


def check_installed(prefix):
    share = os.path.join(prefix, "share")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    icons = os.path.join(share, "icons", "hicolor")
    modules = [os.path.join(folder, name) for folder, _, names in os.walk(prefix)
               for name in names if name == "libtavimo_web_view.so"]
    if len(modules) != 1 or os.path.basename(os.path.dirname(modules[0])) != "tavimo":
        raise RuntimeError("the web view module is not installed in a tavimo folder: %r" % modules)
    for path in (os.path.join(prefix, "bin", "tavimo"), desktop, metainfo,
                 os.path.join(icons, "scalable", "apps", APP_ID + ".svg")):
        if not os.path.isfile(path):
            raise RuntimeError("not installed: " + path)
    for size in SIZES:
        png = os.path.join(icons, "%dx%d" % (size, size), "apps", APP_ID + ".png")
        if png_size(png) != (size, size):
            raise RuntimeError("%s is not %d x %d" % (png, size, size))
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    for line in ("Name=Tavimo", "Categories=AudioVideo;Audio;Player;", "Icon=" + APP_ID):
        if line not in entry.splitlines():
            raise RuntimeError("the desktop entry lacks " + line)
    if not any(line.startswith("Name[ja]=") for line in entry.splitlines()):
        raise RuntimeError("the desktop entry has no Japanese name")
    for command in (["desktop-file-validate", desktop],
                    ["appstreamcli", "validate", "--no-net", metainfo]):
        run = subprocess.run(command, capture_output=True, text=True, timeout=BOUND)
        if run.returncode != 0:
            raise RuntimeError("%s: %s%s" % (" ".join(command), run.stdout, run.stderr))


def read_only(prefix):
    for folder, folders, files in os.walk(prefix):
        for name in folders + files:
            path = os.path.join(folder, name)
            os.chmod(path, os.stat(path).st_mode & ~(stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH))
    os.chmod(prefix, 0o555)


def listing(prefix):
    return sorted(os.path.join(folder, name) for folder, folders, files in os.walk(prefix)
                  for name in folders + files)


def outer(arguments):
    work = tempfile.mkdtemp(prefix="tavimo-install-")
    prefix = os.path.join(work, "prefix")
    try:
        run = subprocess.run(["cmake", "--install", arguments.build, "--prefix", prefix],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            raise RuntimeError("cmake --install: " + run.stdout + run.stderr)
        check_installed(prefix)
        read_only(prefix)
        os.environ[PREFIX] = prefix
        return e2e.rerun_in_session(__file__)
    finally:
        for folder, folders, files in os.walk(work):
            os.chmod(folder, 0o755)
        shutil.rmtree(work, ignore_errors=True)


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)
    prefix = os.environ[PREFIX]
    installed = os.path.join(prefix, "bin", "tavimo")
    before = listing(prefix)
    home = tempfile.mkdtemp(prefix="tavimo-install-home-")
    config = os.path.join(home, "config")
    env = dict(e2e.program_environment(), HOME=home, XDG_CONFIG_HOME=config)
    server, port = e2e.start_server(arguments.server, arguments.fixture)
    program = None
    try:
        command = [installed, "--directory", "http://127.0.0.1:%d" % port]
        program = subprocess.Popen(command, env=env)
        e2e.wait_for(lambda: e2e.read_window(pyatspi, program.pid), "the installed program's window")
        # A second start hands over to the running copy.
        second = subprocess.run(command, env=env, capture_output=True, text=True, timeout=BOUND)
        if second.returncode != 0:
            raise RuntimeError("the second start ended with %d: %s" % (second.returncode, second.stderr))
        if program.poll() is not None:
            raise RuntimeError("the first copy ended when the second started")
        e2e.end_with_sigterm(program)
        program = None
        events = os.path.join(config, "tavimo", "Events.ini")
        if not os.path.isfile(events):
            raise RuntimeError("no Events.ini in " + os.path.dirname(events))
        if listing(prefix) != before:
            raise RuntimeError("the program wrote into its read-only prefix")
        print("installed program kept its files in", os.path.dirname(events))
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
