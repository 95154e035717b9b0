#!/usr/bin/env bash
# cmake --install into a temporary prefix: exactly the expected files, a desktop entry and
# metainfo that the validators accept and that agree with each other and with the installed
# programs and icons, PNG icons of the right sizes, man pages that render without warnings.
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

app=io.github.icondraw.icondraw
expected="bin/icondraw
bin/icondraw-convert
share/applications/$app.desktop
share/doc/icondraw/copyright
share/icons/hicolor/128x128/apps/icondraw.png
share/icons/hicolor/16x16/apps/icondraw.png
share/icons/hicolor/22x22/apps/icondraw.png
share/icons/hicolor/24x24/apps/icondraw.png
share/icons/hicolor/256x256/apps/icondraw.png
share/icons/hicolor/32x32/apps/icondraw.png
share/icons/hicolor/48x48/apps/icondraw.png
share/icons/hicolor/64x64/apps/icondraw.png
share/man/man1/icondraw-convert.1.gz
share/man/man1/icondraw.1.gz
share/metainfo/$app.metainfo.xml"
actual=$(find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"
for program in bin/icondraw bin/icondraw-convert; do
  [ -x "$program" ] || fail "$program is not executable"
done
for data in $(find share -type f); do
  [ "$(stat -c %a "$data")" = 644 ] || fail "$data has mode $(stat -c %a "$data")"
done

desktop=share/applications/$app.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
metainfo=share/metainfo/$app.metainfo.xml
report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
  fail "appstreamcli: $report"
! grep -Eq '^[EWIP]: ' <<<"$report" || fail "appstreamcli: $report"

# The entry starts the installed editor with the file to open and names the installed icon.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "icondraw %f" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry MimeType)" = "image/vnd.microsoft.icon;image/x-icon;image/bmp;image/png;" ] ||
  fail "MimeType is '$(entry MimeType)'"
# Software centres offer the program for the types its metainfo provides: the same ones.
for type in image/vnd.microsoft.icon image/bmp image/png; do
  grep -q "<mediatype>$type</mediatype>" "$metainfo" || fail "the metainfo does not provide $type"
done
[ -n "$(entry 'GenericName\[hu\]')" ] || fail "no Hungarian generic name"
grep -q "^Categories=Graphics;" "$desktop" || fail "not in the Graphics category"
# The running editor's X11 class and Wayland app id are the entry's id (checked in
# tests/desktop/); the entry says so for the desktops that match windows by their class.
[ "$(entry StartupWMClass)" = "$app" ] || fail "StartupWMClass is '$(entry StartupWMClass)'"
icon=$(entry Icon)
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
grep -q "<id>$app</id>" "$metainfo" || fail "the metainfo's id is not $app"

# The metainfo names the same icon, which software centres take at 64 and 128 pixels.
grep -q "<icon type=\"stock\">$icon</icon>" "$metainfo" || fail "the metainfo's icon is not $icon"
for size in 16 22 24 32 48 64 128 256; do
  png=share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no $png"
  file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$png: $(file -b "$png")"
done

# The licence: MIT for the program, in the metainfo and in Debian's machine-readable format.
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "no MIT project_license"
grep -q "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" ||
  fail "no CC0-1.0 metadata_license"
! grep -q "<url " "$metainfo" || fail "the metainfo names an address: $(grep "<url " "$metainfo")"
copyright=share/doc/icondraw/copyright
head -1 "$copyright" |
  grep -qxF "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
  fail "$copyright is not in the machine-readable format"
grep -q "^Files: \*$" "$copyright" && grep -q "^License: Expat$" "$copyright" ||
  fail "$copyright does not give the MIT (Expat) licence for all files"
cmp -s <(sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ //; s/^\.$//') \
  <(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE") ||
  fail "$copyright's licence text differs from LICENSE"

# The man pages as man shows them (UTF-8 source through preconv), and the index whatis reads,
# built by mandb into a cache of this test's own.
for page in icondraw icondraw-convert; do
  gz=share/man/man1/$page.1.gz
  warnings=$(zcat "$gz" | preconv | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "$gz: $warnings"
  text=$(MANWIDTH=100 LC_ALL=C.UTF-8 MAN_KEEP_FORMATTING= man -l "$gz" 2>&1 | col -b) ||
    fail "man -l $gz: $text"
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES; do
    grep -q "^$section\$" <<<"$text" || fail "$gz has no $section section"
  done
  grep -q -- "--version" <<<"$text" || fail "$gz does not name --version"
done
man_conf=$work/man.conf
printf 'MANDATORY_MANPATH %s\nMANDB_MAP %s %s\n' "$prefix/share/man" "$prefix/share/man" \
  "$work/man-cache" >"$man_conf"
mkdir "$work/man-cache"
mandb -C "$man_conf" -q "$prefix/share/man" || fail "mandb failed"
whatis=$(LC_ALL=C.UTF-8 whatis -C "$man_conf" -M "$prefix/share/man" -l icondraw icondraw-convert)
grep -qxF "icondraw (1)         - editor for 32 × 32 Windows icons in 16 colours" <<<"$whatis" ||
  fail "whatis icondraw: $whatis"
grep -q "^icondraw-convert (1) - convert icons" <<<"$whatis" || fail "whatis icondraw-convert: $whatis"
# The FILES section names the paths this install uses by default.
files=$(man -l share/man/man1/icondraw.1.gz 2>/dev/null | col -b | sed -n '/^FILES/,/^SEE ALSO/p')
grep -q "/usr/local/share/applications/$app.desktop" <<<"$files" ||
  fail "icondraw(1) FILES does not name cmake --install's default path: $files"
echo "installed files, desktop entry, metainfo, icons and man pages are as expected"
