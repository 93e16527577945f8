#!/usr/bin/env bash
# Runs every suite and ends with one line: "N passed, N failed". Exit status 1 if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs=$(mktemp -d)
passed=0
failed=0

# Keep test runs from writing into the account's real home and caches.
scratch=$(mktemp -d)
export HOME=${TENDORA_TEST_HOME:-$scratch/home} XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
  XDG_CACHE_HOME=$scratch/cache XDG_STATE_HOME=$scratch/state XDG_RUNTIME_DIR=$scratch/runtime \
  MESA_SHADER_CACHE_DIR=$scratch/mesa
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$MESA_SHADER_CACHE_DIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# npm keeps its cache under HOME; reuse the real one when this run was given a fresh HOME.
export npm_config_cache=${npm_config_cache:-$scratch/npm-cache}

tally() { # name passed failed
  printf '  %-28s %4d passed, %d failed\n' "$1" "$2" "$3" >>"$logs/summary"
  passed=$((passed + $2))
  failed=$((failed + $3))
}

step() { # name command... : a step that counts as one test
  local name=$1
  shift
  echo "== $name"
  if "$@" >"$logs/$name.log" 2>&1; then tally "$name" 1 0; else
    cat "$logs/$name.log"
    tally "$name" 0 1
  fi
}

ctest_suite() { # name builddir [wrapper...]
  local name=$1 dir=$2
  shift 2
  echo "== $name"
  if [ ! -f "$dir/CTestTestfile.cmake" ]; then
    echo "$name: $dir was not built"
    tally "$name" 0 1
    return
  fi
  "$@" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300 >"$logs/$name.log" 2>&1
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$name.log" | tail -n 1)
  if [ -z "$line" ]; then
    cat "$logs/$name.log"
    if grep -q 'No tests were found' "$logs/$name.log"; then tally "$name" 0 0; else tally "$name" 0 1; fi
    return
  fi
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
  [ "$bad" -gt 0 ] && cat "$logs/$name.log" || tail -n 3 "$logs/$name.log"
  tally "$name" $((total - bad)) "$bad"
}

vitest_suite() { # name config
  local name=$1 config=$2 report=$logs/$1.json
  echo "== $name"
  (cd client && npx vitest run --config "$config" --reporter=default --reporter=json --outputFile="$report") \
    >"$logs/$name.log" 2>&1
  local ok=$?
  if [ ! -f "$report" ]; then
    cat "$logs/$name.log"
    tally "$name" 0 1
    return
  fi
  local counts
  counts=$(node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    // A file that failed to load has no failed tests of its own; count it as one failure.
    const broken = r.testResults.filter(f => f.status === "failed" && f.assertionResults.every(a => a.status !== "failed")).length;
    console.log(r.numPassedTests, r.numFailedTests + broken);
  ' "$report")
  read -r p f <<<"$counts"
  if [ "$ok" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  [ "$f" -gt 0 ] && cat "$logs/$name.log" || tail -n 6 "$logs/$name.log"
  tally "$name" "$p" "$f"
}

# The client is built first: the host's configure packs client/dist, and lint reads both build trees.
step build-client scripts/build.sh client
step lint scripts/lint.sh
step build-cloud scripts/build.sh cloud
step build-host scripts/build.sh host

ctest_suite cloud build/cloud
# The same cloud suite on PostgreSQL: a throw-away server in a temporary folder, each test in a
# schema of its own; stopped afterwards whatever the outcome.
pg_dir=$(mktemp -d)
trap 'scripts/pg_server.sh stop "$pg_dir"; rm -rf "$pg_dir"' EXIT
if pg_url=$(scripts/pg_server.sh start "$pg_dir"); then
  ctest_suite cloud-postgresql build/cloud env TENDORA_TEST_DATABASE="$pg_url"
else
  echo "== cloud-postgresql: the PostgreSQL server did not start"
  tally cloud-postgresql 0 1
fi
scripts/pg_server.sh stop "$pg_dir"
ctest_suite host build/host xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session --
vitest_suite client-unit vitest.config.ts
vitest_suite client-e2e vitest.e2e.config.ts

echo
echo "Suites:"
cat "$logs/summary"
rm -rf "$logs" "$scratch"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
