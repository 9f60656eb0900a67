#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# First bench/program_startup.py: the time from process start to the first row, cold (a new
# home) and warm, and the resident size then, beside the bare-table floor, medians of RUNS
# (default 5). Then the real program under Xvfb against the headline fixture server serving
# 300 stations whose pages are served on 127.0.0.1: the CPU seconds the idle program uses
# over IDLE seconds with its refreshes running, then, with a station's page loaded in the
# browser pane, the memory of the main process and of the web engine's own processes, and
# the main process's with the pane hidden again; last the same page in a bare web view
# (bench/web_page_peer), the peer.
# Usage: bench/startup.sh [BUILD_DIR] [IDLE_SECONDS] (defaults: build, 60)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
idle=${2:-60}
for binary in "$build/src/app/tavimo" "$build/tests/fixtures/headline_fixture_server" \
  "$build/bench/web_page_peer"; do
  [[ -x "$binary" ]] || { echo "startup.sh: $binary is not built" >&2; exit 1; }
done

/usr/bin/python3 bench/program_startup.py --build "$build" --runs "${RUNS:-5}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" XDG_RUNTIME_DIR="$scratch" TMPDIR="$scratch"
# As root the pane opens pages only when Settings.ini says so.
export XDG_CONFIG_HOME="$scratch/.config"
mkdir -p "$XDG_CONFIG_HOME/tavimo"
printf '[Browser]\nAllowAsRoot=1\n' >"$XDG_CONFIG_HOME/tavimo/Settings.ini"
# GStreamer's plugin registry, as every start after a user's first finds it: without it the
# first start of a new home scans all plugins (about a second here) before the window shows.
gst-inspect-1.0 >/dev/null 2>&1 || true

cat >"$scratch/probe.py" <<'PROBE'
import http.server, os, select, signal, subprocess, sys, threading, time
tavimo, server_binary, scratch, idle, peer_binary = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
import pyatspi
pyatspi.Registry.getDesktop(0)  # the accessibility bus runs before the program starts

# Every station's page: a small page of text and a picture-free layout, as a DJ's page is.
PAGE = ("<html><head><meta charset='utf-8'><title>番組のページ</title></head><body>"
        "<h1>深夜のラジオ放送</h1>" + "<p>毎週の番組です。talk and music.</p>" * 20 +
        "</body></html>").encode("utf-8")
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)
    def log_message(self, *args):
        pass
pages = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
threading.Thread(target=pages.serve_forever, daemon=True).start()
page_port = pages.server_address[1]

# 300 stations of 17 fields, CP932, as the directory sends them.
blocks = []
for i in range(300):
    blocks.append("\n".join([
        "TIMS=26/12/24 %02d:%02d:00" % (i % 24, i % 60), "SRV=st%d.example.jp" % i, "PRT=8000",
        "MNT=/live%d" % i, "TYPE=audio/mpeg", "NAM=深夜のラジオ放送 %d" % i, "GNL=アニメソング",
        "DESC=毎週の番組です talk and music", "SONG=Artist %d - Title" % i,
        "URL=http://127.0.0.1:%d/~dj%d/" % (page_port, i), "CLN=%d" % (i % 50), "CLNS=%d" % (i % 500),
        "MAX=100", "BIT=128", "SMPL=44100", "CHS=2", "DJ=なまえ%d" % i]) + "\n\n")
headline = os.path.join(scratch, "headline.dat")
with open(headline, "wb") as f:
    f.write("".join(blocks).encode("cp932"))

server = subprocess.Popen([server_binary, headline], stdout=subprocess.PIPE)
if not select.select([server.stdout], [], [], 30)[0]:
    sys.exit("no port from the fixture server")
port = int(server.stdout.readline())

def nodes(pid):
    """Every accessible node of process `pid`'s application, depth first."""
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
            yield node
            stack.extend(c for c in (node.getChildAtIndex(k) for k in range(node.childCount)) if c)

def find(pid, role, name_start):
    return next((node for node in nodes(pid)
                 if node.getRoleName() == role and node.name.startswith(name_start)), None)

def wait_for(condition, what, bound=30):
    deadline = time.monotonic() + bound
    while not (result := condition()):
        if time.monotonic() > deadline:
            sys.exit("no %s within %d s" % (what, bound))
        time.sleep(0.02)
    return result

def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                parent = int(open("/proc/%s/stat" % entry).read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, stack = [], list(children.get(pid, []))
    while stack:
        child = stack.pop()
        found.append(child)
        stack.extend(children.get(child, []))
    return found

def pss_mb(pid):
    for line in open("/proc/%d/smaps_rollup" % pid):
        if line.startswith("Pss:"):
            return int(line.split()[1]) / 1024
    return 0.0

def tree_mb(pid):
    """(main RSS, main PSS, its descendants' RSS summed, their PSS summed, their count)"""
    others = descendants(pid)
    return (rss_mb(pid), pss_mb(pid), sum(rss_mb(p) for p in others), sum(pss_mb(p) for p in others),
            len(others))

def first_cell(pid):
    table = next((node for node in nodes(pid)
                  if node.getRoleName() == "table" and node.childCount > 0), None)
    if table is None:
        return None
    cells = (table.getChildAtIndex(j) for j in range(table.childCount))
    return next((cell.name for cell in cells if cell.getRoleName() == "table cell"), None)

def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def rss_mb(pid):
    for line in open("/proc/%d/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0

# Pages from 127.0.0.1 only: no other name is looked up.
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
           QTWEBENGINE_CHROMIUM_FLAGS='--host-resolver-rules="MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"')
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
    print("one warm start: first row %.3f s, its first cell %r; resident %.1f MB" % (first_row, cell, rss))
    print("CPU of the idle program over %d s with refreshes: %.2f s (goal: under 0.2 s)" % (idle, idle_cpu))

    # A station's page in the pane: the row selected through the accessibility bus.
    table = wait_for(lambda: find(program.pid, "table", "番組表"), "station list")
    address = wait_for(lambda: find(program.pid, "text", "アドレス"), "address box")
    before = tree_mb(program.pid)
    selected = time.monotonic()
    cells = table.queryTable()
    wait_for(lambda: cells.addRowSelection(0) or cells.isRowSelected(0), "selection")
    page = "http://127.0.0.1:%d/" % page_port
    wait_for(lambda: address.queryText().getText(0, -1).startswith(page), "page in the address box")
    loaded = time.monotonic() - selected
    time.sleep(1)
    shown = tree_mb(program.pid)
    print("selection to the page in the address box, the engine started with it: %.3f s" % loaded)
    print("with the page: main process %.1f MB resident (%.1f MB proportional); the engine's %d "
          "processes %.1f MB resident (%.1f MB proportional)" % (shown[0], shown[1], shown[4], shown[2], shown[3]))
    switch = wait_for(lambda: find(program.pid, "menu item", "ブラウザのON/OFF"), "ON/OFF command")
    switch.queryAction().doAction(0)
    time.sleep(1)
    hidden = tree_mb(program.pid)
    print("pane hidden again (the page unloaded): main process %.1f MB resident; the engine's "
          "processes %.1f MB resident" % (hidden[0], hidden[2]))
    pane_cost = shown[1] - before[1] + shown[3] - before[3]
    program.send_signal(signal.SIGTERM)
    program.wait(timeout=30)
finally:
    if program.poll() is None:
        program.kill()
    server.terminate()
    server.wait(timeout=30)

# The peer: the same page in a bare web view of the same engine, on the same display.
peer = subprocess.Popen([peer_binary, "http://127.0.0.1:%d/~dj0/" % page_port], env=env,
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
try:
    if not select.select([peer.stdout], [], [], 30)[0] or peer.stdout.readline().strip() != "ready":
        sys.exit("the peer did not start")
    time.sleep(1)
    peer_before = tree_mb(peer.pid)
    peer.stdin.write("load\n")
    peer.stdin.flush()
    if not select.select([peer.stdout], [], [], 30)[0] or peer.stdout.readline().strip() != "loaded":
        sys.exit("the peer loaded no page")
    time.sleep(1)
    peer_after = tree_mb(peer.pid)
    peer_total = peer_after[1] + peer_after[3]
    peer_added = peer_total - peer_before[1] - peer_before[3]
    print("peer, the page in a bare view: main process %.1f MB resident (%.1f MB before the view); "
          "the engine's %d processes %.1f MB resident (%.1f MB proportional)"
          % (peer_after[0], peer_before[0], peer_after[4], peer_after[2], peer_after[3]))
    print("proportional memory, main process and engine: the page adds %.1f MB to the program; "
          "the peer with its page takes %.1f MB in all (%.1f MB of it for the page)"
          % (pane_cost, peer_total, peer_added))
    print("pane/peer memory ratio: %.2f (goal: at most 1)" % (pane_cost / peer_total))
finally:
    peer.stdin.close()
    try:
        peer.wait(timeout=30)
    except subprocess.TimeoutExpired:
        peer.kill()
PROBE

timeout -k 5 $((idle + 120)) dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  /usr/bin/python3 "$scratch/probe.py" "$build/src/app/tavimo" \
  "$build/tests/fixtures/headline_fixture_server" "$scratch" "$idle" "$build/bench/web_page_peer" 2> >(grep -v -e dbus-daemon -e SpiRegistry >&2)
