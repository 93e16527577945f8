#!/usr/bin/env bash
# Builds the local cloud's fuzz targets with clang, libFuzzer and the address and undefined-behaviour
# sanitizers in build/cloud-fuzz, then runs each for FUZZ_SECONDS (default 60) from its checked-in
# corpus. New inputs go to a scratch folder; a crash leaves its input in build/cloud-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=build/cloud-fuzz
cmake -S cloud -B "$build" -DTENDORA_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$build" -j4 --target fuzz_request fuzz_routes
mkdir -p "$build/crashes"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for target in request routes; do
  echo "== fuzz_$target for ${seconds} s"
  mkdir -p "$scratch/$target"
  if ! "$build/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$build/crashes/$target-" "$scratch/$target" "cloud/fuzz/corpus/$target" 2>"$scratch/$target.log"; then
    tail -n 60 "$scratch/$target.log"
    status=1
  else
    grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$scratch/$target.log" | tail -n 1
  fi
done
exit $status
