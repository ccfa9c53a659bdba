#!/usr/bin/env bash
# The Debian package of a build tree: builds it with CPack, checks the menu
# entries and the software-centre description it ships, unpacks it into a
# temporary root and starts both programs from there; an installed copy keeps
# its settings under the user's data folder. In CI, as root, the package is
# also installed into the system, both programs are started from /usr/bin,
# and the package is removed again.
#   PackageTest.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
installed=
cleanup() {
  if [ -n "$installed" ]; then dpkg -r orvel-tervo >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb=$(ls "$work"/out/*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Depends | grep -q gstreamer1.0-libav || fail "the package does not name the media plugins it needs"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/OrvelTervo usr/bin/Scheduled usr/share/orvel-tervo/TVTable.tbl \
         usr/share/orvel-tervo/Language/Lang.cfg usr/share/orvel-tervo/virtualcard/landscape.txt \
         usr/share/applications/org.orveltervo.OrvelTervo.desktop usr/share/applications/org.orveltervo.Scheduled.desktop \
         usr/share/icons/hicolor/scalable/apps/org.orveltervo.OrvelTervo.svg \
         usr/share/icons/hicolor/scalable/apps/org.orveltervo.Scheduled.svg \
         usr/share/metainfo/org.orveltervo.OrvelTervo.metainfo.xml \
         usr/share/man/man1/OrvelTervo.1.gz usr/share/man/man1/Scheduled.1.gz; do
  [ -s "$root/$f" ] || fail "the package lacks $f"
done
zcat "$root/usr/share/man/man1/OrvelTervo.1.gz" | grep -q -- '--record' || fail "the viewer's manual page lacks its options"

desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli refuses the metainfo"; }

# Runs both programs of one copy with --version; the agent's schedule list
# shows where the copy keeps its files.
check_copy() {
  local bin=$1 home=$work/home-$2
  mkdir -p "$home"
  "$bin/OrvelTervo" --version | grep -qx "OrvelTervo [0-9.]*" || fail "$bin/OrvelTervo --version"
  "$bin/Scheduled" --version | grep -qx "Scheduled [0-9.]*" || fail "$bin/Scheduled --version"
  env -u ORVEL_TERVO_HOME HOME="$home" XDG_DATA_HOME="$home/data" "$bin/Scheduled" --list >/dev/null ||
    fail "$bin/Scheduled --list"
  [ -d "$home/data/orvel-tervo" ] || fail "the copy in $bin does not keep its files under XDG_DATA_HOME"
  echo "ran both programs from $bin"
}
check_copy "$root/usr/bin" unpacked
[ -z "$(ls "$root/usr/bin" | grep -v -x -e OrvelTervo -e Scheduled)" ] || fail "the unpacked copy wrote into its bin folder"

if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  if dpkg -s orvel-tervo >/dev/null 2>&1; then
    echo "orvel-tervo is installed on this machine already: the system installation is not tried"
  else
    installed=yes
    dpkg -i "$deb" >/dev/null
    check_copy /usr/bin system
    dpkg -r orvel-tervo >/dev/null
    installed=
    [ ! -e /usr/bin/OrvelTervo ] || fail "removing the package left /usr/bin/OrvelTervo"
  fi
else
  echo "not in CI as root: the package was unpacked, not installed into the system"
fi
