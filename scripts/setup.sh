#!/usr/bin/env bash
# Installs what the project needs and is missing: Debian packages from scripts/apt-packages.txt,
# Node.js when absent, and the client's npm packages from its lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

mapfile -t wanted < <(grep -v '^#' scripts/apt-packages.txt | sed 's/[[:space:]]*$//' | grep .)
command -v node >/dev/null 2>&1 || wanted+=(nodejs npm)
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=client/node_modules/.tendora-lock
if [ ! -f "$stamp" ] || ! cmp -s client/package-lock.json "$stamp"; then
  echo "setup: npm ci in client/"
  (cd client && npm ci --no-audit --no-fund --loglevel=error)
  cp client/package-lock.json "$stamp"
fi
