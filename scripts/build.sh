#!/usr/bin/env bash
# Builds the client, then the local cloud and the host (which packs client/dist into its binary).
# Usage: scripts/build.sh [client|cloud|host|all]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
what=${1:-all}

build_client() { (cd client && npm run --silent build); }
build_cmake() {
  local name=$1
  shift
  cmake -S "$name" -B "build/$name" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >/dev/null
  cmake --build "build/$name" -j "$jobs"
}

case "$what" in
  client) build_client ;;
  cloud) build_cmake cloud ;;
  host) build_cmake host ;;
  all)
    build_client
    build_cmake cloud
    build_cmake host
    ;;
  *) echo "usage: $0 [client|cloud|host|all]" >&2; exit 2 ;;
esac
