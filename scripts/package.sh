#!/usr/bin/env bash
# Builds the Debian packages: build/package/tendora_<version>_<arch>.deb (the desktop app) and
# build/package/tendora-cloud_<version>_<arch>.deb (the cloud service for a shop's own server).
# The host binary carries the packed client; the package adds the menu entry, the icons and the
# AppStream metadata. It installs no autostart entry: only the tray's toggle writes one, per user.
# Usage: scripts/package.sh [desktop|cloud|all]; prints the path of each package built.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-desktop}
out=build/package
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))

# The shared-library dependencies of a binary, as dpkg-shlibdeps words them.
library_depends() {
  # dpkg-shlibdeps reads the package name from a debian/control beside it.
  local name=$1 binary=$2 work depends
  work=$(mktemp -d)
  mkdir -p "$work/debian"
  printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$name" "$name" >"$work/debian/control"
  depends=$(cd "$work" && dpkg-shlibdeps -O -e"$OLDPWD/$binary" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
  rm -rf "$work"
  [[ -n "$depends" ]] || { echo "package: could not work out the library dependencies of $binary" >&2; exit 1; }
  echo "$depends"
}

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

  local depends
  depends=$(library_depends tendora "$root/usr/bin/tendora")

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
  cmake -S cloud -B "$out/cloud" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$out/cloud" -j "$jobs" --target tendora-cloud >&2
  local root="$out/cloud-root"
  rm -rf "$root"
  install -D -m 0755 "$out/cloud/tendora-cloud" "$root/usr/bin/tendora-cloud"
  strip --strip-unneeded "$root/usr/bin/tendora-cloud"
  install -D -m 0644 cloud/packaging/tendora-cloud.service "$root/lib/systemd/system/tendora-cloud.service"
  install -D -m 0644 cloud/packaging/tendora-cloud.default "$root/etc/default/tendora-cloud"
  install -D -m 0644 cloud/README.md "$root/usr/share/doc/tendora-cloud/README.md"

  local version arch depends
  version=$(sed -n 's/^project(tendora_cloud VERSION \([0-9.]*\).*/\1/p' cloud/CMakeLists.txt)
  arch=$(dpkg --print-architecture)
  depends=$(library_depends tendora-cloud "$root/usr/bin/tendora-cloud")

  mkdir -p "$root/DEBIAN"
  cat >"$root/DEBIAN/control" <<CONTROL
Package: tendora-cloud
Version: $version
Architecture: $arch
Maintainer: Tendora <support@tendora.ke>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends, adduser
Suggests: postgresql-client
Section: net
Priority: optional
Homepage: https://tendora.ke
Description: Tendora cloud service for a shop's own server
 The service the shop's tills and branches sync with: sales, products, stock,
 customers and orders, over HTTPS, with nightly backups. It runs as the
 tendora-cloud system user and keeps its data in /var/lib/tendora-cloud.
CONTROL
  echo /etc/default/tendora-cloud >"$root/DEBIAN/conffiles"
  cat >"$root/DEBIAN/postinst" <<'SCRIPT'
#!/bin/sh
set -e
if [ "$1" = "configure" ]; then
  if ! getent passwd tendora-cloud >/dev/null; then
    adduser --system --group --home /var/lib/tendora-cloud --no-create-home \
      --gecos "Tendora cloud service" tendora-cloud >/dev/null
  fi
  install -d -o tendora-cloud -g tendora-cloud -m 0750 /var/lib/tendora-cloud
  if [ -d /run/systemd/system ]; then
    systemctl daemon-reload >/dev/null || true
    systemctl enable tendora-cloud.service >/dev/null || true
    systemctl restart tendora-cloud.service >/dev/null || true
  fi
fi
exit 0
SCRIPT
  cat >"$root/DEBIAN/prerm" <<'SCRIPT'
#!/bin/sh
set -e
if [ -d /run/systemd/system ] && [ "$1" = "remove" ]; then
  systemctl stop tendora-cloud.service >/dev/null || true
  systemctl disable tendora-cloud.service >/dev/null || true
fi
exit 0
SCRIPT
  # The shop's data stays on purge; removing it is the owner's decision.
  cat >"$root/DEBIAN/postrm" <<'SCRIPT'
#!/bin/sh
set -e
if [ -d /run/systemd/system ]; then systemctl daemon-reload >/dev/null || true; fi
if [ "$1" = "purge" ] && [ -d /var/lib/tendora-cloud ]; then
  echo "tendora-cloud: the shop's data is kept in /var/lib/tendora-cloud" >&2
fi
exit 0
SCRIPT
  chmod 0755 "$root/DEBIAN/postinst" "$root/DEBIAN/prerm" "$root/DEBIAN/postrm"

  local deb="$out/tendora-cloud_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
  echo "$deb"
}

case "$what" in
  desktop) package_desktop ;;
  cloud) package_cloud ;;
  all) package_desktop && package_cloud ;;
  *) echo "usage: $0 [desktop|cloud|all]" >&2; exit 2 ;;
esac
