#!/usr/bin/env bash
# Checks the cloud service's package without installing it: its control data and conffiles
# (dpkg-deb -I), its file list (dpkg-deb -c), the systemd unit's user, folder and hardening, that apt
# could resolve it, and that the unpacked binary serves and backs up.
# Usage: scripts/package_check_cloud.sh build/package/tendora-cloud_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tendora-cloud ]] || fail "package name is $(field Package)"
[[ -n $(field Version) ]] || fail "no version"
for dep in libssl3 libsqlite3-0 adduser; do
  field Depends | grep -q "$dep" || fail "Depends lacks $dep: $(field Depends)"
done
for script in postinst prerm postrm conffiles; do
  grep -qw "$script" <<<"$info" || fail "no $script in the control data"
done

listing=$(dpkg-deb -c "$deb")
if awk '{print $2}' <<<"$listing" | grep -v '^root/root$' >/dev/null; then fail "files not owned by root"; fi
for file in ./usr/bin/tendora-cloud ./lib/systemd/system/tendora-cloud.service ./etc/default/tendora-cloud \
  ./usr/share/doc/tendora-cloud/README.md; do
  awk '{print $6}' <<<"$listing" | grep -qx "$file" || fail "missing $file"
done

dpkg-deb -R "$deb" "$root/pkg"
grep -qx /etc/default/tendora-cloud "$root/pkg/DEBIAN/conffiles" || fail "the options file is not a conffile"
grep -q 'adduser --system --group' "$root/pkg/DEBIAN/postinst" || fail "postinst makes no system user"
unit="$root/pkg/lib/systemd/system/tendora-cloud.service"
for line in User=tendora-cloud Group=tendora-cloud StateDirectory=tendora-cloud NoNewPrivileges=yes \
  ProtectSystem=strict ProtectHome=yes PrivateTmp=yes CapabilityBoundingSet= UMask=0077; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
grep -q '^ExecStart=/usr/bin/tendora-cloud --data-dir /var/lib/tendora-cloud ' "$unit" ||
  fail "the unit does not keep its data in /var/lib/tendora-cloud"
if command -v systemd-analyze >/dev/null; then
  # Exposure on systemd's 0-100 scale: 25 is "OK"; an unhardened service scores about 96.
  systemd-analyze security --offline=true --threshold=25 "$unit" >/dev/null ||
    fail "the unit is not hardened: $(systemd-analyze security --offline=true "$unit" 2>&1 | tail -1)"
fi

apt-get install --simulate --no-install-recommends "$deb" >/dev/null 2>&1 || fail "apt cannot install $deb"

# The unpacked binary starts, answers on loopback and backs its database up.
bin="$root/pkg/usr/bin/tendora-cloud"
"$bin" --help >/dev/null || fail "--help failed"
data="$root/data"
"$bin" --port 0 --data-dir "$data" >"$root/out" 2>"$root/err" &
pid=$!
for _ in $(seq 50); do grep -q '^tendora-cloud listening on ' "$root/out" && break; sleep 0.1; done
url=$(sed -n 's/^tendora-cloud listening on //p' "$root/out")
[[ -n $url ]] || fail "the unpacked service did not start: $(cat "$root/err")"
curl -fsS "$url/api/v1/health" | grep -q '"ok":true' || fail "the unpacked service does not answer"
"$bin" backup "$root/check.backup" --data-dir "$data" >/dev/null || fail "backup failed"
[[ -s "$root/check.backup" ]] || fail "backup wrote nothing"
kill "$pid"
wait "$pid" || fail "the service did not stop cleanly"
pid=
echo "package check: $(basename "$deb") is sound"
