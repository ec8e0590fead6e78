#!/bin/sh
# installed-package.sh BUILD_DIR SOURCE_DIR WORK_DIR: builds the Debian package of BUILD_DIR,
# unpacks it into WORK_DIR/root (dpkg-deb -x, as dpkg would lay it out) and runs the installed
# program in a mount namespace where SOURCE_DIR and BUILD_DIR are empty folders, so that only the
# installed files can serve it. Leaves version.txt, screenshot PNGs and the logs in WORK_DIR.
set -eu
build=$1 source=$2 work=$3
mkdir -p "$work/package" "$work/root" "$work/shots" "$work/home"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/package/companion_*.deb)
dpkg-deb -x "$deb" "$work/root"

# Root may make a mount namespace as it is; anyone else makes a user namespace first.
as_root=
[ "$(id -u)" -ne 0 ] && as_root=--map-root-user
env -u COMPANION_SHARE_DIR -u COMPANION_DATA_DIR HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" \
  XDG_DATA_HOME="$work/home/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  unshare --mount --propagation private $as_root sh -eu -c '
  source=$1 build=$2 work=$3
  cd "$work"
  mount -t tmpfs -o ro,size=1m none "$source"
  [ -d "$build" ] && mount -t tmpfs -o ro,size=1m none "$build"
  [ -z "$(ls -A "$source")" ] || { echo "the checkout is still visible"; exit 1; }
  companion=$work/root/usr/bin/companion
  "$companion" --version >"$work/version.txt"
  "$companion" screenshot --scene ConsoleSelectionScene --size 360x640 "$work/shots/console-selection.png" \
    >"$work/screenshot.log" 2>&1
  "$companion" screenshot --scene PinScene --language JAPANESE --size 360x640 "$work/shots/pin.png" \
    >>"$work/screenshot.log" 2>&1
  "$companion" demo --headless --seconds 2 >"$work/demo.log" 2>&1
' sh "$source" "$build" "$work"
