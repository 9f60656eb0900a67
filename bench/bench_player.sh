#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays streams with Tavimo's engine (build/bench/bench_play), gst-launch-1.0 playbin and mpv,
# each into a PulseAudio null sink on loopback, and prints, player beside player:
# - the steady stream (icecast2's MP3 mount, with its burst on connect): the time from play
#   to the first audible sample on the sink's monitor, and from the server's first audio
#   byte (seen by a relay of this script between the player and icecast);
# - the bursty stream (the tests' bursty server, seed 16: pauses of 0.2 to 2 s, no burst on
#   connect): the first sound after process start, and the silent stretches from it on;
# - the CPU seconds of each playing the steady stream for 20 s from its start and for 20 s of
#   playing alone (from 2 s on), and of the player with the spectrum graph at 500 ms for 30 s;
#   the last line is the engine's CPU over playbin's, both ways.
# Environment: BUILD_DIR (default build), RUNS (default 5), CPU_RUNS (default 3),
# JITTER_SECONDS (default 60; 0 leaves the bursty runs out). mpv is left out when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
player="$build/bench/bench_play"
[[ -x "$player" ]] || { echo "bench_player.sh: $player not built" >&2; exit 1; }

work=$(mktemp -d)
export HOME="$work" XDG_RUNTIME_DIR="$work" TMPDIR="$work"
serve_pid="" bursty_pid=""
cleanup() {
  exec 4>&- 2>/dev/null || true  # closing its stdin ends the servers
  exec 5>&- 2>/dev/null || true
  if [[ -n "$serve_pid" ]]; then kill "$serve_pid" 2>/dev/null || true; wait "$serve_pid" 2>/dev/null || true; fi
  if [[ -n "$bursty_pid" ]]; then kill "$bursty_pid" 2>/dev/null || true; wait "$bursty_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/serve_in"
timeout 1800 "$build/tests/fixtures/audio_fixture_servers" < "$work/serve_in" > "$work/serve_out" &
serve_pid=$!
exec 4> "$work/serve_in"
for ((i = 0; i < 300; i++)); do [[ -s "$work/serve_out" ]] && break; sleep 0.1; done
read -r port pulse < "$work/serve_out" || { echo "bench_player.sh: servers did not start" >&2; exit 1; }
export PULSE_SERVER="$pulse"
gst-inspect-1.0 > /dev/null 2>&1  # the plugin registry of the new HOME, built before either runs

bursty_port=0
if (( ${JITTER_SECONDS:-60} > 0 )); then
  mkfifo "$work/bursty_in"
  timeout 1800 "$build/tests/fixtures/stream_fixture_server" --pauses 200 2000 --seed 16 \
    < "$work/bursty_in" > "$work/bursty_out" &
  bursty_pid=$!
  exec 5> "$work/bursty_in"
  for ((i = 0; i < 300; i++)); do [[ -s "$work/bursty_out" ]] && break; sleep 0.1; done
  read -r bursty_port < "$work/bursty_out" || { echo "bench_player.sh: the bursty server did not start" >&2; exit 1; }
fi

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); load average $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$player" "$port" "$bursty_port" "$work" "${RUNS:-5}" "${CPU_RUNS:-3}" "${JITTER_SECONDS:-60}" <<'PY'
import array, os, shutil, signal, socket, statistics, subprocess, sys, threading, time
player, port, bursty_port, work = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
runs, cpu_runs, jitter = int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
RATE, LEVEL, GAP = 44100, 100, 44100 // 20  # frames; -50 dBFS; 50 ms

def commands(url, seconds):
    """Each player's command for `url`; Tavimo's bench program prints its play call."""
    found = {"tavimo": [player, "play", url, str(seconds)],
             "playbin": ["gst-launch-1.0", "-q", "playbin", "uri=" + url, "audio-sink=pulsesink device=nullsink"]}
    if shutil.which("mpv"):
        found["mpv"] = ["mpv", "--no-config", "--no-video", "--really-quiet", "--ao=pulse",
                        "--audio-device=pulse/nullsink", url]
    return found

def interrupt(process):
    """Ends a player as Ctrl+C does, killing it if it has not gone within 5 s."""
    process.send_signal(signal.SIGINT)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill(); process.wait()

class Relay:
    """A TCP relay on 127.0.0.1 in front of `port`: notes when the first byte after the
    first response head reaches the player."""
    def __init__(self, port):
        self.listener = socket.socket(); self.listener.bind(("127.0.0.1", 0)); self.listener.listen(4)
        self.port, self.first_audio, self.target = self.listener.getsockname()[1], None, port
        threading.Thread(target=self.accept, daemon=True).start()
    def accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.create_connection(("127.0.0.1", self.target))
            threading.Thread(target=self.pump, args=(client, server, False), daemon=True).start()
            threading.Thread(target=self.pump, args=(server, client, True), daemon=True).start()
    def pump(self, source, sink, answer):
        head = b""
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                if answer and self.first_audio is None:
                    head += data
                    end = head.find(b"\r\n\r\n")
                    if end >= 0 and len(head) > end + 4:
                        self.first_audio = time.monotonic()
                sink.sendall(data)
        except OSError:
            pass
        for s in (source, sink):
            try: s.shutdown(socket.SHUT_RDWR)
            except OSError: pass
    def close(self):
        self.listener.close()

def record():
    """parec on the monitor into a file; returns (process, path, the monotonic time of its
    first frame)."""
    raw = os.path.join(work, "monitor.raw")
    out = open(raw, "wb")
    parec = subprocess.Popen(["parec", "-d", "nullsink.monitor", "--raw", "--format=s16le", "--rate=44100",
                              "--channels=2", "--latency-msec=10"], stdout=out)
    deadline = time.monotonic() + 10
    while os.path.getsize(raw) == 0 and time.monotonic() < deadline:
        time.sleep(0.002)
    return parec, raw, time.monotonic() - os.path.getsize(raw) / (RATE * 4)

def loud_frames(raw):
    samples = array.array("h"); samples.frombytes(open(raw, "rb").read()[: os.path.getsize(raw) // 4 * 4])
    return [abs(samples[2 * i]) >= LEVEL or abs(samples[2 * i + 1]) >= LEVEL for i in range(len(samples) // 2)]

def run(command, seconds):
    """Plays `command` for `seconds` while recording; returns (start, play call, monitor's
    start, loud frames)."""
    parec, raw, monitor_start = record()
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    play = started
    if command[0] == player:
        line = process.stdout.readline()
        if line.startswith("play "): play = float(line.split()[1])
    time.sleep(max(0, started + seconds - time.monotonic()))
    interrupt(process)
    parec.kill(); parec.wait()
    loud = loud_frames(raw)
    time.sleep(0.5)  # the sink falls silent between runs
    return started, play, monitor_start, loud

def show(label, values):
    values = [v for v in values if v == v]
    if not values:
        print("%-44s nothing heard" % label); return float("nan")
    print("%-44s %.3f s (median of %d: %s)" % (label, statistics.median(values), len(values),
                                              " ".join("%.3f" % v for v in values)), flush=True)
    return statistics.median(values)

# The steady stream: first sound from the play and from the server's first audio byte.
print("steady stream: icecast2 MP3 128 kb/s on loopback with its burst on connect", flush=True)
relay = Relay(port)
steady = "http://127.0.0.1:%d/sine.mp3" % relay.port
figures = {name: ([], []) for name in commands(steady, 8)}
for _ in range(runs):
    for name, command in commands(steady, 8).items():
        relay.first_audio = None
        started, play, monitor_start, loud = run(command, 6)
        first = next((i for i, v in enumerate(loud) if v), None)
        heard = monitor_start + first / RATE if first is not None else float("nan")
        figures[name][0].append(heard - play)
        figures[name][1].append(heard - relay.first_audio if relay.first_audio else float("nan"))
for name, (from_play, from_byte) in figures.items():
    show("%s, play to the first sound" % name, from_play)
    show("%s, the server's first byte to the first sound" % name, from_byte)
relay.close()

# The bursty stream: the first sound and every silent stretch of 50 ms or more from it on.
if jitter > 0:
    print("bursty stream: pauses of 0.2 to 2 s (seed 16), no burst on connect; %d s from the first sound" % jitter,
          flush=True)
    bursty = "http://127.0.0.1:%d/live.mp3" % bursty_port
    for name, command in commands(bursty, jitter + 14).items():
        started, play, monitor_start, loud = run(command, jitter + 8)
        first = next((i for i, v in enumerate(loud) if v), None)
        if first is None:
            print("%-10s bursty stream: nothing heard" % name); continue
        end = min(len(loud), first + jitter * RATE)
        gaps, silent_from = [], None
        for i in range(first, end + 1):
            if i < end and not loud[i]:
                if silent_from is None: silent_from = i
                continue
            if silent_from is not None and i - silent_from >= GAP: gaps.append((silent_from - first, i - silent_from))
            silent_from = None
        print("%-10s bursty stream: first sound %.2f s after process start; from it, %d gaps, %.2f s silent%s"
              % (name, monitor_start + first / RATE - started, len(gaps), sum(g[1] for g in gaps) / RATE,
                 (" (at %s s)" % ", ".join("%.1f" % (g[0] / RATE) for g in gaps[:8])) if gaps else ""), flush=True)

# CPU seconds of the steady stream, CPU_RUNS turns each, medians compared: of the whole process
# over 20 s from its start (the start-up included: libraries, plugins, the connect), and of
# playing alone, the 20 s from 2 s after the start on, summed over the threads' run times
# (nanoseconds, where the process's counts are in 10 ms ticks).
SETTLE = 2

def process_cpu(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

def threads_cpu(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total / 1e9

def cpu(command, seconds):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started = time.monotonic()
    time.sleep(SETTLE)
    settled = threads_cpu(process.pid)
    time.sleep(max(0, started + seconds - time.monotonic()))
    whole = process_cpu(process.pid)
    time.sleep(max(0, started + SETTLE + seconds - time.monotonic()))
    playing = threads_cpu(process.pid) - settled
    interrupt(process)
    return whole, playing
steady = "http://127.0.0.1:%d/sine.mp3" % port
times = {name: ([], []) for name in commands(steady, 25)}
for _ in range(cpu_runs):
    for name, command in commands(steady, 25).items():
        whole, playing = cpu(command, 20)
        times[name][0].append(whole)
        times[name][1].append(playing)
medians = {name: show("%s, CPU for 20 s from its start" % name, whole) for name, (whole, _) in times.items()}
playing = {name: show("%s, CPU for 20 s of playing alone" % name, alone) for name, (_, alone) in times.items()}
graph = subprocess.run(["/usr/bin/time", "-f", "%U %S", player, "gui", steady, "30"], capture_output=True, text=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
user, system = graph.stderr.strip().splitlines()[-1].split()
print("tavimo player with the spectrum graph at 500 ms, 30 s: %.2f s CPU" % (float(user) + float(system)))
if "mpv" in medians:
    print("player/mpv cpu ratio: %.2f from the start, %.2f playing alone"
          % (medians["tavimo"] / medians["mpv"], playing["tavimo"] / playing["mpv"]))
print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
print("player/gst-launch cpu ratio: %.2f from the start, %.2f playing alone"
      % (medians["tavimo"] / medians["playbin"], playing["tavimo"] / playing["playbin"]))
PY
