#!/usr/bin/env bash
# cmake --install into a temporary prefix: exactly the expected files, a desktop entry and
# metainfo that the validators accept and that agree with each other and with the installed
# programs and icons, PNG icons of the right sizes, man pages that render without warnings.
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build=$1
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
share/icons/hicolor/16x16/apps/icondraw.png
share/icons/hicolor/32x32/apps/icondraw.png
share/icons/hicolor/48x48/apps/icondraw.png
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
icon=$(entry Icon)
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
grep -q "<id>$app</id>" "$metainfo" || fail "the metainfo's id is not $app"

for size in 16 32 48; do
  png=share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no $png"
  file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "$png: $(file -b "$png")"
done

for page in icondraw icondraw-convert; do
  gz=share/man/man1/$page.1.gz
  warnings=$(zcat "$gz" | groff -man -ww -z -Tutf8 2>&1)
  [ -z "$warnings" ] || fail "$gz: $warnings"
  text=$(zcat "$gz" | groff -man -Tutf8 -P-cbou 2>/dev/null)
  for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" FILES; do
    grep -q "^$section\$" <<<"$text" || fail "$gz has no $section section"
  done
done
echo "installed files, desktop entry, metainfo, icons and man pages are as expected"
