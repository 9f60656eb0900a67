#!/usr/bin/env bash
# Starts the real program under Xvfb against the headline fixture server serving 300
# stations and prints three figures: the time from process start to the first row of the
# list (seen through the accessibility bus), the resident memory after the first merge, and
# the CPU seconds the idle program uses over the next IDLE seconds with its refreshes running.
# Usage: bench/startup.sh [BUILD_DIR] [IDLE_SECONDS] (defaults: build, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
idle=${2:-60}
for binary in "$build/src/app/tavimo" "$build/tests/fixtures/headline_fixture_server"; do
  [[ -x "$binary" ]] || { echo "startup.sh: $binary is not built" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" TMPDIR="$scratch"

cat >"$scratch/probe.py" <<'PROBE'
import os, select, signal, subprocess, sys, time
tavimo, server_binary, scratch, idle = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
import pyatspi
pyatspi.Registry.getDesktop(0)  # the accessibility bus runs before the program starts

# 300 stations of 17 fields, CP932, as the directory sends them.
blocks = []
for i in range(300):
    blocks.append("\n".join([
        "TIMS=26/12/24 %02d:%02d:00" % (i % 24, i % 60), "SRV=st%d.example.jp" % i, "PRT=8000",
        "MNT=/live%d" % i, "TYPE=audio/mpeg", "NAM=深夜のラジオ放送 %d" % i, "GNL=アニメソング",
        "DESC=毎週の番組です talk and music", "SONG=Artist %d - Title" % i,
        "URL=http://www.example.jp/~dj%d/" % i, "CLN=%d" % (i % 50), "CLNS=%d" % (i % 500),
        "MAX=100", "BIT=128", "SMPL=44100", "CHS=2", "DJ=なまえ%d" % i]) + "\n\n")
headline = os.path.join(scratch, "headline.dat")
with open(headline, "wb") as f:
    f.write("".join(blocks).encode("cp932"))

server = subprocess.Popen([server_binary, headline], stdout=subprocess.PIPE)
if not select.select([server.stdout], [], [], 30)[0]:
    sys.exit("no port from the fixture server")
port = int(server.stdout.readline())

def first_cell(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        stack = [app]
        while stack:
            node = stack.pop()
            if node.getRoleName() == "table" and node.childCount > 0:
                for j in range(node.childCount):
                    cell = node.getChildAtIndex(j)
                    if cell.getRoleName() == "table cell":
                        return cell.name
                return None
            stack.extend(c for c in (node.getChildAtIndex(k) for k in range(node.childCount)) if c)
    return None

def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def rss_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
env.pop("QT_QPA_PLATFORM", None)
start = time.monotonic()
program = subprocess.Popen([tavimo, "--directory", "http://127.0.0.1:%d" % port], env=env)
try:
    deadline = start + 30
    while (cell := first_cell(program.pid)) is None:
        if time.monotonic() > deadline:
            sys.exit("no row within 30 s")
        time.sleep(0.005)
    first_row = time.monotonic() - start
    time.sleep(1)  # the merge's last steps and the first paint settle
    rss = rss_mb(program.pid)
    before = cpu_seconds(program.pid)
    time.sleep(idle)
    idle_cpu = cpu_seconds(program.pid) - before
    print("first painted row: %.3f s (goal: under 0.5 s); its first cell: %r" % (first_row, cell))
    print("resident memory after the first merge: %.1f MB (goal: under 100 MB)" % rss)
    print("CPU of the idle program over %d s with refreshes: %.2f s (goal: under 0.2 s)" % (idle, idle_cpu))
    program.send_signal(signal.SIGTERM)
    program.wait(timeout=30)
finally:
    if program.poll() is None:
        program.kill()
    server.terminate()
    server.wait(timeout=30)
PROBE

timeout -k 5 $((idle + 120)) dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  /usr/bin/python3 "$scratch/probe.py" "$build/src/app/tavimo" \
  "$build/tests/fixtures/headline_fixture_server" "$scratch" "$idle" 2> >(grep -v -e dbus-daemon -e SpiRegistry >&2)
