#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Records one large file from a loopback server at full speed with Tavimo's recorder
# (build/bench/bench_record) and with curl -o, and prints throughput and CPU seconds per
# recorded gigabyte of each; the last line is the ratio of their throughputs.
# Environment: BUILD_DIR (default build), SIZE_MB (default 1024), RUNS (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
size_mb=${SIZE_MB:-1024}
runs=${RUNS:-3}
recorder="$build/bench/bench_record"
[[ -x "$recorder" ]] || { echo "bench_recorder.sh: $recorder not built" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

head -c $((size_mb * 1024 * 1024)) /dev/urandom > "$work/source.bin"

# A server that sends the file with sendfile(2), so the clients are what is measured.
cat > "$work/server.py" <<'PY'
import os, socket, sys
path = sys.argv[1]
size = os.path.getsize(path)
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
while True:
    connection, _ = listener.accept()
    request = b""
    while b"\r\n\r\n" not in request:
        chunk = connection.recv(4096)
        if not chunk:
            break
        request += chunk
    head = b"HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % size
    connection.sendall(head)
    if request.startswith(b"GET"):
        with open(path, "rb") as f:
            connection.sendfile(f)
    connection.close()
PY
# timeout passes the cleanup's SIGTERM on to the server.
timeout 3600 python3 "$work/server.py" "$work/source.bin" > "$work/port" &
server_pid=$!
for ((i = 0; i < 100; i++)); do [[ -s "$work/port" ]] && break; sleep 0.1; done
read -r port < "$work/port" || { echo "bench_recorder.sh: the server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port/stream"

# measure NAME COMMAND...: best wall time of RUNS, with the CPU seconds of that run
measure() {
  local name=$1; shift
  local best_wall="" best_cpu=""
  for ((i = 0; i < runs; i++)); do
    rm -rf "$work/out"; mkdir "$work/out"
    /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null
    read -r wall user sys < "$work/time"
    local out
    out=$(find "$work/out" -type f | head -1)
    cmp -s "$out" "$work/source.bin" || { echo "$name: recorded file differs" >&2; exit 1; }
    if [[ -z "$best_wall" ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN{exit !(a<b)}'; then
      best_wall=$wall; best_cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN{print u+s}')
    fi
  done
  awk -v n="$name" -v w="$best_wall" -v c="$best_cpu" -v mb="$size_mb" 'BEGIN{
    gb = mb / 1024; printf "%-8s %8.2f s  %8.1f MB/s  %6.3f CPU s/GB\n", n, w, mb / w, c / gb }'
  eval "${name}_wall=$best_wall"
}

echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs); file ${size_mb} MiB; best of $runs"
measure tavimo "$recorder" "$url" "$work/out"
measure curl curl -s -o "$work/out/curl.bin" "$url"
awk -v t="$tavimo_wall" -v c="$curl_wall" 'BEGIN{printf "recorder/curl throughput ratio: %.2f\n", c / t}'
