#!/usr/bin/env bash
# Starts the local cloud with the demo shop and opens the desktop window pointed at it.
# Without a display, leaves the cloud serving the built client for a plain browser.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${TENDORA_CLOUD_PORT:-8750}
data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/tendora-cloud
mkdir -p "$data_dir"

cloud_pid=
cleanup() { [ -n "$cloud_pid" ] && kill "$cloud_pid" 2>/dev/null && wait "$cloud_pid" 2>/dev/null; true; }
trap cleanup EXIT INT TERM

build/cloud/tendora-cloud --port "$port" --data-dir "$data_dir" --seed demo --static-dir client/dist --dev &
cloud_pid=$!
# Wait until the service answers before opening the window.
for _ in $(seq 1 50); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/health" >/dev/null 2>&1; then break; fi
  kill -0 "$cloud_pid" 2>/dev/null || { echo "run: the local cloud did not start" >&2; exit 1; }
  sleep 0.1
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: the desktop window cannot open. Open http://127.0.0.1:$port in a browser (Ctrl+C stops the local cloud)."
  wait "$cloud_pid"
else
  build/host/tendora
fi
