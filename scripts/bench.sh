#!/usr/bin/env bash
# Runs every bench/run in the tree; each prints its figures beside their targets.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
mapfile -t benches < <(find . -path ./client/node_modules -prune -o -path ./build -prune -o \
  -type f -name run -path '*/bench/run' -perm -u+x -print | sort)
for bench in "${benches[@]}"; do
  echo "== ${bench#./}"
  "$bench" || { echo "(bench ${bench#./} failed)"; status=1; }
done
exit $status
