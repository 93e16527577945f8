#!/usr/bin/env bash
# Checks a desktop package without installing it on this machine: its control data, its files
# unpacked into a throw-away root, that apt could resolve it, and that the unpacked binary starts.
# Usage: scripts/package_check.sh build/package/tendora_<version>_<arch>.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == tendora ]] || fail "package name is $(field Package)"
[[ -n $(field Version) ]] || fail "no version"
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libcups2 libserialport0; do
  field Depends | grep -q "$lib" || fail "Depends lacks $lib: $(field Depends)"
done

# Every file belongs to root, as dpkg installs it.
if dpkg-deb -c "$deb" | awk '{print $2}' | grep -v '^root/root$' >/dev/null; then
  fail "files not owned by root"
fi

dpkg-deb -x "$deb" "$root"
for file in usr/bin/tendora \
  usr/share/applications/ke.tendora.Seller.desktop \
  usr/share/metainfo/ke.tendora.Seller.metainfo.xml \
  usr/share/icons/hicolor/32x32/apps/ke.tendora.Seller.png \
  usr/share/icons/hicolor/128x128/apps/ke.tendora.Seller.png \
  usr/share/icons/hicolor/256x256/apps/ke.tendora.Seller.png; do
  [[ -s "$root/$file" ]] || fail "missing $file"
done
[[ -x "$root/usr/bin/tendora" ]] || fail "the binary is not executable"
# Launch at login is the user's choice, made in the tray.
[[ ! -e "$root/etc/xdg/autostart" ]] || fail "the package installs an autostart entry"
grep -qx 'Exec="/usr/bin/tendora"' "$root/usr/share/applications/ke.tendora.Seller.desktop" ||
  fail "the menu entry does not start /usr/bin/tendora"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/ke.tendora.Seller.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/ke.tendora.Seller.metainfo.xml" >/dev/null ||
    fail "AppStream metadata does not validate"
fi

# apt would find every dependency (nothing is installed).
apt-get install --simulate --no-install-recommends "$deb" >/dev/null 2>&1 || fail "apt cannot install $deb"

# The unpacked binary starts and keeps running with a private home.
home="$root/home"
mkdir -p "$home"
status=$(
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
    XDG_STATE_HOME=$home/.local/state MESA_SHADER_CACHE_DIR=$home/.cache/mesa \
    xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- bash -c '
      "$1" & pid=$!
      sleep 4
      if kill -0 "$pid" 2>/dev/null; then echo running; kill "$pid"; wait "$pid" 2>/dev/null || true
      else wait "$pid"; echo "exited with $?"; fi' _ "$root/usr/bin/tendora" 2>/dev/null | tail -1
)
[[ $status == running ]] || fail "the unpacked binary did not stay up ($status)"
echo "package check: $(basename "$deb") is sound"
