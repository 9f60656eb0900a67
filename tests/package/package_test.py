#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package: debian/changelog carries the project's version (checked even without
the package tools); `dpkg-buildpackage -b` in a copy of the source (the checkout gets no build
litter) makes tavimo_VERSION_ARCH.deb with the runtime plugins among its Depends and no lintian
error; its files are all there and valid; and the program extracted from it, started as its
menu entry says, shows the fixture's stations under Xvfb, read through the accessibility bus.
Exits 77 (skipped) without the package tools. Every wait is bounded.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
APP_ID = "org.tavimo.Tavimo"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# What the program loads at run time and no library dependency brings.
PLUGINS = ("gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good", "gstreamer1.0-plugins-bad",
           "gstreamer1.0-libav", "qt6-qpa-plugins", "qt6-wayland", "libqt6svg6",
           "libqt6webenginecore6-bin", "qt6-translations-l10n", "fonts-ipafont-gothic")
ROOT = "TAVIMO_PACKAGE_ROOT"
DEP5 = "https://www.debian.org/doc/packaging-manuals/copyright-format/"


def parse_arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True, help="the package version CMake gives")
    parser.add_argument("--support", required=True, help="the folder of e2e_support.py")
    parser.add_argument("--server", required=True)
    parser.add_argument("--fixture", required=True)
    return parser.parse_args()


def run(command, timeout=60, **options):
    done = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    if done.returncode != 0:
        raise RuntimeError("%s ended with %d:\n%s%s" % (" ".join(command), done.returncode,
                                                        done.stdout[-4000:], done.stderr[-4000:]))
    return done.stdout


def copy_source(source, copy):
    """The files git knows or would take (not ignored), as they are in the working tree; from
    a source tree without git, all but its build folders."""
    if subprocess.run(["git", "-C", source, "rev-parse"], capture_output=True).returncode != 0:
        def build_folders(folder, names):
            return [name for name in names if folder == source and name.startswith("build")]
        shutil.copytree(source, copy, symlinks=True, ignore=build_folders)
        return
    listed = run(["git", "-C", source, "ls-files", "-z", "--cached", "--others",
                  "--exclude-standard"])
    for name in filter(None, listed.split("\0")):
        path = os.path.join(source, name)
        if not os.path.lexists(path):
            continue  # deleted in the working tree
        target = os.path.join(copy, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(path, target, follow_symlinks=False)


def check_changelog(source, version):
    """Read here, not with dpkg-parsechangelog, so that it is checked without the package tools."""
    with open(os.path.join(source, "debian", "changelog"), encoding="utf-8") as f:
        first = re.match(r"tavimo \(([^)]+)\) ", f.readline())
    changelog = first.group(1) if first else "nothing readable"
    if changelog != version:
        raise RuntimeError("debian/changelog says %s, CMake's project version gives %s"
                           % (changelog, version))
    print("debian/changelog's version is CMake's:", version)


def build_package(work, copy, version):
    log = os.path.join(work, "dpkg-buildpackage.log")
    with open(log, "w") as out:
        command = ["dpkg-buildpackage", "-b", "-us", "-uc", "-j%d" % os.cpu_count()]
        code = subprocess.run(command, cwd=copy, stdout=out, stderr=subprocess.STDOUT,
                              timeout=900).returncode
    if code != 0:
        with open(log) as f:
            lines = f.read().splitlines()
        # A parallel build's first error is far from its end.
        errors = [line for line in lines if " error: " in line or "Error " in line][:20]
        raise RuntimeError("dpkg-buildpackage ended with %d:\n%s\n...\n%s"
                           % (code, "\n".join(errors), "\n".join(lines[-30:])))
    arch = run(["dpkg", "--print-architecture"]).strip()
    deb = os.path.join(work, "tavimo_%s_%s.deb" % (version, arch))
    if not os.path.isfile(deb):
        raise RuntimeError("no %s among %s" % (os.path.basename(deb), sorted(os.listdir(work))))
    return deb, os.path.join(work, "tavimo_%s_%s.changes" % (version, arch))


def check_control(deb, version):
    fields = dict(line.split(": ", 1) for line in
                  run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).splitlines())
    if fields.get("Package") != "tavimo" or fields.get("Version") != version:
        raise RuntimeError("control fields: %r" % fields)
    depends = {alternative.split()[0] for alternative in fields["Depends"].split(", ")}
    lacking = [plugin for plugin in PLUGINS if plugin not in depends]
    if lacking or "libqt6webenginewidgets6" not in depends:
        raise RuntimeError("Depends lacks %s: %s" % (lacking, fields["Depends"]))


def check_lintian(changes):
    report = subprocess.run(["lintian", "--tag-display-limit", "0", changes],
                            capture_output=True, text=True, timeout=300)
    errors = [line for line in report.stdout.splitlines() if line.startswith("E:")]
    if errors or report.returncode != 0:
        raise RuntimeError("lintian (%d):\n%s%s" % (report.returncode, report.stdout,
                                                    report.stderr))
    print("lintian: no error;", len(report.stdout.splitlines()), "other lines")


def check_files(root, version):
    multiarch = run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"]).strip()
    share = os.path.join(root, "usr", "share")
    program = os.path.join(root, "usr", "bin", "tavimo")
    module = os.path.join(root, "usr", "lib", multiarch, "tavimo", "libtavimo_web_view.so")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    copyright_file = os.path.join(share, "doc", "tavimo", "copyright")
    icons = [os.path.join(share, "icons", "hicolor", "scalable", "apps", APP_ID + ".svg")]
    icons += [os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps",
                           APP_ID + ".png") for size in SIZES]
    for path in [program, module, desktop, metainfo, copyright_file] + icons:
        if not os.path.isfile(path):
            raise RuntimeError("not in the package: " + os.path.relpath(path, root))
    if not os.access(program, os.X_OK):
        raise RuntimeError("usr/bin/tavimo is not executable")
    run(["desktop-file-validate", desktop])
    run(["appstreamcli", "validate", "--no-net", metainfo])
    with open(metainfo, encoding="utf-8") as f:
        text = f.read()
    for wanted in ('<release version="%s"' % version,
                   "<project_license>GPL-3.0-or-later</project_license>"):
        if wanted not in text:
            raise RuntimeError("the metainfo lacks " + wanted)
    with open(copyright_file, encoding="utf-8") as f:
        first = f.readline()
    if not first.startswith("Format: " + DEP5):
        raise RuntimeError("debian/copyright is not machine-readable: " + first)
    with open(desktop, encoding="utf-8") as f:
        execs = [line[5:].split() for line in f.read().splitlines() if line.startswith("Exec=")]
    if execs != [["tavimo"]]:
        raise RuntimeError("the menu entry starts %r, not tavimo" % execs)


def outer(arguments):
    check_changelog(arguments.source, arguments.version)
    tools = [tool for tool in ("dpkg-buildpackage", "dh", "lintian") if shutil.which(tool) is None]
    if tools:
        print("skipped: no %s (tools/install_deps --tests installs them)" % ", ".join(tools))
        return SKIP
    work = tempfile.mkdtemp(prefix="tavimo-package-")
    try:
        copy = os.path.join(work, "tavimo")
        copy_source(arguments.source, copy)
        deb, changes = build_package(work, copy, arguments.version)
        check_control(deb, arguments.version)
        check_lintian(changes)
        root = os.path.join(work, "root")
        run(["dpkg-deb", "-x", deb, root])
        check_files(root, arguments.version)
        print("package:", os.path.basename(deb), "with all its files")
        os.environ[ROOT] = root
        return e2e.rerun_in_session(__file__)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def inner(arguments):
    import pyatspi  # Debian's python3-pyatspi

    pyatspi.Registry.getDesktop(0)
    home = tempfile.mkdtemp(prefix="tavimo-package-home-")
    env = dict(e2e.program_environment(), HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"), XDG_STATE_HOME=os.path.join(home, "state"),
               XDG_MUSIC_DIR=os.path.join(home, "music"))
    server, port = e2e.start_server(arguments.server, arguments.fixture)
    program = None
    try:
        program = subprocess.Popen([os.path.join(os.environ[ROOT], "usr", "bin", "tavimo"),
                                    "--directory", "http://127.0.0.1:%d" % port], env=env)
        def stations():
            window = e2e.read_window(pyatspi, program.pid)
            return window if window and window[1] else None
        frames, cells, _ = e2e.wait_for(stations, "the packaged program's station list")
        print("the packaged program shows %d cells in %r" % (len(cells), frames))
        e2e.end_with_sigterm(program)
        program = None
        return 0
    finally:
        e2e.kill(program)
        e2e.stop(server)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.path.insert(0, parse_arguments().support)
    import e2e_support as e2e
    sys.exit(e2e.main(__file__, parse_arguments, inner, outer))
