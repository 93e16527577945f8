#!/usr/bin/env bash
# Builds the Debian package of the desktop app: build/package/tendora_<version>_<arch>.deb.
# The host binary carries the packed client; the package adds the menu entry, the icons and the
# AppStream metadata. It installs no autostart entry: only the tray's toggle writes one, per user.
# Usage: scripts/package.sh [desktop|cloud|all]
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-desktop}
out=build/package
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))

package_desktop() {
  (cd client && npm run --silent build) >&2
  cmake -S host -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
  cmake --build "$out/host" -j "$jobs" --target tendora >&2
  local root="$out/desktop-root"
  rm -rf "$root"
  DESTDIR="$PWD/$root" cmake --install "$out/host" --prefix /usr >/dev/null
  strip --strip-unneeded "$root/usr/bin/tendora"

  local version arch
  version=$(sed -n 's/^project(tendora_host VERSION \([0-9.]*\).*/\1/p' host/CMakeLists.txt)
  arch=$(dpkg --print-architecture)

  # dpkg-shlibdeps reads the package name from a debian/control beside it.
  local work
  work=$(mktemp -d)
  mkdir -p "$work/debian"
  printf 'Source: tendora\n\nPackage: tendora\nArchitecture: any\n' >"$work/debian/control"
  local depends
  depends=$(cd "$work" && dpkg-shlibdeps -O -e"$OLDPWD/$root/usr/bin/tendora" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  rm -rf "$work"
  [[ -n "$depends" ]] || { echo "package: could not work out the library dependencies" >&2; exit 1; }

  mkdir -p "$root/DEBIAN"
  cat >"$root/DEBIAN/control" <<CONTROL
Package: tendora
Version: $version
Architecture: $arch
Maintainer: Tendora <support@tendora.ke>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: cups-daemon
Section: misc
Priority: optional
Homepage: https://tendora.ke
Description: Point of sale and back office for small shops
 Tendora sells at the till, prints receipts on USB, network and Bluetooth
 receipt printers, opens the cash drawer and keeps stock, customers, orders
 and expenses, also while the internet is down.
CONTROL
  # Menus and the icon cache pick up the new files.
  cat >"$root/DEBIAN/postinst" <<'SCRIPT'
#!/bin/sh
set -e
if [ "$1" = "configure" ]; then
  command -v update-desktop-database >/dev/null 2>&1 && update-desktop-database -q /usr/share/applications || true
  command -v gtk-update-icon-cache >/dev/null 2>&1 && gtk-update-icon-cache -q -t /usr/share/icons/hicolor || true
fi
exit 0
SCRIPT
  cp "$root/DEBIAN/postinst" "$root/DEBIAN/postrm"
  sed -i 's/"\$1" = "configure"/"$1" = "remove" ] || [ "$1" = "purge"/' "$root/DEBIAN/postrm"
  chmod 0755 "$root/DEBIAN/postinst" "$root/DEBIAN/postrm"

  local deb="$out/tendora_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
}

package_cloud() {
  # The cloud service's package comes later; this is its place.
  echo "package: the cloud service has no package yet" >&2
  exit 1
}

case "$what" in
  desktop) package_desktop ;;
  cloud) package_cloud ;;
  all) package_desktop ;;
  *) echo "usage: $0 [desktop|cloud|all]" >&2; exit 2 ;;
esac
