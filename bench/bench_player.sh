#!/usr/bin/env bash
# Plays the icecast2 MP3 mount with Tavimo's engine (build/bench/bench_play) and with
# gst-launch-1.0 playbin, both into a PulseAudio null sink on loopback, and prints the time
# from play to the first audible sample on the sink's monitor; then the drop-outs of each
# over 60 s of a stream that arrives in bursts after pauses of 0.2 to 2 s (the tests' bursty
# server, seed 16); the CPU seconds of each playing for 20 s, and the CPU seconds of the
# player with the spectrum graph at 500 ms for 30 s; the last line is the ratio of the 20 s
# CPU figures.
# Environment: BUILD_DIR (default build), RUNS (default 5), CPU_RUNS (default 3),
# JITTER_SECONDS (default 60; 0 leaves the jitter runs out).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
runs=${RUNS:-5}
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
timeout 900 "$build/tests/fixtures/audio_fixture_servers" < "$work/serve_in" > "$work/serve_out" &
serve_pid=$!
exec 4> "$work/serve_in"
for ((i = 0; i < 300; i++)); do [[ -s "$work/serve_out" ]] && break; sleep 0.1; done
read -r port pulse < "$work/serve_out" || { echo "bench_player.sh: servers did not start" >&2; exit 1; }
export PULSE_SERVER="$pulse"
url="http://127.0.0.1:$port/sine.mp3"
gst=(gst-launch-1.0 -q playbin "uri=$url" "audio-sink=pulsesink device=nullsink")
gst-inspect-1.0 > /dev/null 2>&1  # the plugin registry of the new HOME, built before either runs

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); stream: icecast2 MP3 128 kb/s on loopback"

# Time to the first sample above -50 dBFS on the monitor, median of RUNS, the two players
# taking turns: for Tavimo from the engine's play call (in the program the engine is set up
# with the window, long before) and from its process start, for gst-launch (whose start is
# its play) from its process start.
python3 - "$runs" "$player" "$url" "${gst[@]}" <<'PY'
import array, os, signal, statistics, subprocess, sys, threading, time
runs, player, url, gst = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
commands = {"tavimo": [player, "play", url, "30"], "gst-launch": gst}

def interrupt(process):
    """Ends a player as Ctrl+C does, killing it if it has not gone within 5 s."""
    process.send_signal(signal.SIGINT)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill(); process.wait()


def first_audible(command):
    parec = subprocess.Popen(["parec", "-d", "nullsink.monitor", "--raw", "--format=s16le",
                              "--rate=44100", "--channels=2", "--latency-msec=5"],
                             stdout=subprocess.PIPE, bufsize=0)
    started = threading.Event(); heard = []
    def read():
        while True:
            chunk = parec.stdout.read(1764)
            if not chunk:
                return
            started.set()
            samples = array.array("h", chunk[: len(chunk) // 2 * 2])
            if samples and max(abs(s) for s in samples) > 100:
                heard.append(time.monotonic()); return
    reader = threading.Thread(target=read, daemon=True); reader.start()
    started.wait(10)
    t0 = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    reader.join(15)
    line = process.stdout.readline() if command[0] == player else ""
    play = float(line.split()[1]) if line.startswith("play ") else t0
    interrupt(process)
    parec.kill(); parec.wait()
    time.sleep(0.5)  # the sink falls silent between runs
    if not heard:
        return float("nan"), float("nan")
    return heard[0] - t0, heard[0] - play

results = {name: [] for name in commands}
for _ in range(runs):
    for name, command in commands.items():
        results[name].append(first_audible(command))
def show(label, values):
    print("%-34s %.3f s (median of %d: %s)" % (label, statistics.median(values), len(values),
                                              " ".join("%.3f" % v for v in values)))
show("tavimo, play call to audible", [v[1] for v in results["tavimo"]])
show("tavimo, process start to audible", [v[0] for v in results["tavimo"]])
show("gst-launch, process start to audible", [v[0] for v in results["gst-launch"]])
PY

# Drop-outs on the bursty stream: each player in turn plays it for JITTER_SECONDS + 4 s
# while parec records the monitor; silent stretches of 50 ms or more (every sample under
# -50 dBFS) are counted from the first sound for JITTER_SECONDS, and also from one second
# after it (the figure the tests hold Tavimo to).
jitter=${JITTER_SECONDS:-60}
if (( jitter > 0 )); then
  mkfifo "$work/bursty_in"
  timeout 900 "$build/tests/fixtures/stream_fixture_server" --pauses 200 2000 --seed 16 \
    < "$work/bursty_in" > "$work/bursty_out" &
  bursty_pid=$!
  exec 5> "$work/bursty_in"
  for ((i = 0; i < 300; i++)); do [[ -s "$work/bursty_out" ]] && break; sleep 0.1; done
  read -r bursty_port < "$work/bursty_out" || { echo "bench_player.sh: the bursty server did not start" >&2; exit 1; }
  bursty_url="http://127.0.0.1:$bursty_port/live.mp3"
  python3 - "$jitter" "$work" "$player" "$bursty_url" gst-launch-1.0 -q playbin "uri=$bursty_url" \
    "audio-sink=pulsesink device=nullsink" <<'PY'
import array, os, signal, subprocess, sys, time
seconds, work, player, url, gst = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
RATE, LEVEL, GAP = 44100, 100, 44100 // 20

def interrupt(process):
    """Ends a player as Ctrl+C does, killing it if it has not gone within 5 s."""
    process.send_signal(signal.SIGINT)
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill(); process.wait()

def run(name, command):
    raw = os.path.join(work, name + ".raw")
    with open(raw, "wb") as out:
        parec = subprocess.Popen(["parec", "-d", "nullsink.monitor", "--raw", "--format=s16le",
                                  "--rate=44100", "--channels=2", "--latency-msec=10"], stdout=out)
        deadline = time.monotonic() + 10
        while os.path.getsize(raw) == 0 and time.monotonic() < deadline:
            time.sleep(0.002)
        started = time.monotonic() - os.path.getsize(raw) / (RATE * 4)
        t0 = time.monotonic()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(seconds + 4)
        interrupt(process)
        parec.kill(); parec.wait()
    samples = array.array("h"); samples.frombytes(open(raw, "rb").read()[: os.path.getsize(raw) // 4 * 4])
    frames = len(samples) // 2
    loud = [abs(samples[2 * i]) >= LEVEL or abs(samples[2 * i + 1]) >= LEVEL for i in range(frames)]
    first = next((i for i, v in enumerate(loud) if v), None)
    time.sleep(0.5)  # the sink falls silent between runs
    if first is None:
        return None
    end = min(frames, first + seconds * RATE)
    gaps, run_start = [], None
    for i in range(first, end + 1):
        if i < end and not loud[i]:
            if run_start is None: run_start = i
            continue
        if run_start is not None and i - run_start >= GAP: gaps.append((run_start - first, i - run_start))
        run_start = None
    late = [g for g in gaps if g[0] >= RATE]
    return (started + first / RATE - t0, len(gaps), sum(g[1] for g in gaps) / RATE,
            len(late), sum(g[1] for g in late) / RATE, (end - first) / RATE)

for name, command in (("tavimo", [player, "play", url, str(seconds + 10)]), ("gst-launch", gst)):
    result = run(name, command)
    if result is None:
        print("%-10s bursty stream: nothing heard" % name); continue
    first, gaps, silence, late_gaps, late_silence, heard = result
    print("%-10s bursty stream, %.0f s from the first sound (%.2f s after process start): "
          "%d gaps, %.2f s silent; beginning after its first second: %d gaps, %.2f s silent"
          % (name, heard, first, gaps, silence, late_gaps, late_silence))
PY
fi

cpu() {  # CPU seconds (user + system) of a command
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time" | awk '{printf "%.2f", $1 + $2}'
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# CPU_RUNS runs of each, taking turns; the medians are compared.
tavimo_runs=() gst_runs=()
for ((i = 0; i < ${CPU_RUNS:-3}; i++)); do
  tavimo_runs+=("$(cpu "$player" play "$url" 20)")
  gst_runs+=("$(cpu timeout -s INT 20 "${gst[@]}")")
done
tavimo_cpu=$(printf '%s\n' "${tavimo_runs[@]}" | median)
gst_cpu=$(printf '%s\n' "${gst_runs[@]}" | median)
gui_cpu=$(QT_QPA_PLATFORM=offscreen cpu "$player" gui "$url" 30)
echo "tavimo     CPU for 20 s of playing: $tavimo_cpu s (median of: ${tavimo_runs[*]})"
echo "gst-launch CPU for 20 s of playing: $gst_cpu s (median of: ${gst_runs[*]})"
echo "tavimo player with the spectrum graph at 500 ms, 30 s: $gui_cpu s CPU"
awk -v t="$tavimo_cpu" -v g="$gst_cpu" 'BEGIN{printf "player/gst-launch cpu ratio: %.2f\n", t / g}'
