#!/usr/bin/env bash
# cpack -G DEB, then: the package unpacks to exactly what cmake --install puts in place, its
# dependencies come from the binaries (Qt 6, libpng and the C++ run-time among them), and the
# unpacked converter runs; the licence is in Debian's place for it.
# Usage: package_test.sh BUILD-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$work/installed cmake --install "$build" --prefix /usr >/dev/null
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null) ||
  fail "cpack failed"
debs=("$work"/package/icondraw_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one icondraw_*.deb: ${debs[*]}"
deb=${debs[0]}

dpkg-deb -x "$deb" "$work/unpacked"
listing() { (cd "$1" && find . -printf '%y %m %P\n' | LC_ALL=C sort); }
diff <(listing "$work/installed") <(listing "$work/unpacked") ||
  fail "the package's files differ from the installed ones (above)"
diff -r "$work/installed" "$work/unpacked" || fail "the package's file contents differ"

[ "$(dpkg-deb -f "$deb" Package)" = icondraw ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libpng16-16; do
  grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done

recommends=$(dpkg-deb -f "$deb" Recommends)
for package in qt6-translations-l10n qt6-wayland; do  # Qt's Hungarian texts; native Wayland
  grep -qE "(^|, )$package(,|$)" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done
copyright=$work/unpacked/usr/share/doc/icondraw/copyright
[ -f "$copyright" ] || fail "no /usr/share/doc/icondraw/copyright"
grep -q "^License: Expat$" "$copyright" || fail "the copyright file gives no MIT (Expat) licence"
! dpkg-deb -f "$deb" Maintainer Homepage | grep -q "example\.\|github\.com" ||
  fail "the package names an address that does not exist: $(dpkg-deb -f "$deb" Maintainer Homepage)"

help=$("$work/unpacked/usr/bin/icondraw-convert" --help) || fail "icondraw-convert --help failed"
grep -q "^Usage: icondraw-convert" <<<"$help" || fail "unexpected help: $help"
echo "$(basename "$deb"): files as installed; Depends: $depends"
