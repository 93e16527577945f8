#!/usr/bin/env bash
# Formatting and static checks for the C++ parts and the client. Exits non-zero on any finding.
set -uo pipefail
cd "$(dirname "$0")/.."
status=0

mapfile -t cpp < <(git ls-files --cached --others --exclude-standard -- 'host/*.cpp' 'host/*.h' 'host/*.hpp' 'cloud/*.cpp' 'cloud/*.h' 'cloud/*.hpp' | grep -v '/third_party/')
if [ ${#cpp[@]} -gt 0 ]; then
  clang-format --dry-run -Werror "${cpp[@]}" || { echo "lint: clang-format found unformatted C++ (run: make format)"; status=1; }
  for part in host cloud; do
    db="build/$part/compile_commands.json"
    [ -f "$db" ] || cmake -S "$part" -B "build/$part" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null 2>&1
    [ -f "$db" ] || { echo "lint: $part/ does not configure; clang-tidy skipped"; status=1; continue; }
    # Shipped code only: the suites run the tests, benches and fuzzers themselves, and their gtest
    # and harness headers would double the time this check takes on a small machine.
    mapfile -t units < <(printf '%s\n' "${cpp[@]}" | grep "^$part/.*\.cpp$" | grep -Ev "^$part/(tests|bench|fuzz|tools)/")
    [ ${#units[@]} -gt 0 ] || continue
    printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "build/$part" --quiet 2>/dev/null \
      | grep -E 'warning:|error:' && { echo "lint: clang-tidy findings in $part/"; status=1; }
  done
fi

(cd client && npx eslint . && npx prettier --check . --log-level warn && npx tsc --noEmit -p tsconfig.json) \
  || { echo "lint: client checks failed"; status=1; }
exit $status
