#!/usr/bin/env bash
# Installs the built program into a scratch prefix and packs it as a .deb, then checks both the
# way a distribution would: the exact files installed, the menu entry, the AppStream metadata,
# the package's control fields, and lintian.
#   package_test.sh BUILD_DIR HOMEPAGE
set -euo pipefail
build=$1
homepage=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

id=org.example.velmor.magicsquare
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="games/VelmorsSquare
share/applications/$id.desktop
share/doc/velmors-square/changelog.gz
share/doc/velmors-square/copyright
share/icons/hicolor/32x32/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man6/VelmorsSquare.6.gz
share/metainfo/$id.metainfo.xml"
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:
$(diff <(echo "$expected") <(echo "$actual"))"

desktop=$prefix/share/applications/$id.desktop
# desktop-file-validate exits 0 on some errors: any output at all is a failure.
output=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$output" ] || fail "desktop-file-validate: $output"
grep -qx "Exec=$prefix/games/VelmorsSquare" "$desktop" || fail "Exec does not name the program"
grep -qx "Icon=$id" "$desktop" || fail "Icon does not name the installed icon"
grep -qx "StartupWMClass=Velmorssquare" "$desktop" || fail "StartupWMClass is not the window class"
grep -qx "Categories=Game;LogicGame;" "$desktop" || fail "wrong Categories"

appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream")"

grep -qx '  <project_license>MIT</project_license>' "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata does not give the MIT licence"
copyright=$prefix/share/doc/velmors-square/copyright
# The licence's text, in the copyright file's indented form, is the one in LICENSE.
grep -qx 'License: MIT' "$copyright" &&
  cmp -s <(sed -n 's/^ \.\?//p' "$copyright") <(sed -n '/^Permission/,$p' "$(dirname "$0")/../../LICENSE") ||
  fail "the copyright file does not carry the MIT licence of LICENSE"

file "$prefix/share/icons/hicolor/32x32/apps/$id.png" | grep -q "32 x 32, 4-bit colormap" ||
  fail "the PNG icon is not 32 x 32 in 16 colours"
gzip -dc "$prefix/share/man/man6/VelmorsSquare.6.gz" | grep -q '^\.TH VELMORSSQUARE 6' ||
  fail "the manual page is not in section 6"

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack" 2>&1 ||
  { fail "cpack: $(cat "$work/cpack")"; exit 1; }
deb=$(ls "$work"/pkg/*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = velmors-square ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[ "$(field Homepage)" = "$homepage" ] || fail "Homepage: $(field Homepage)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=" $(field Depends | sed 's/([^)]*)//g; s/[,|]/ /g') "
dpkg-deb -x "$deb" "$work/root"
needed=$(readelf -d "$work/root/usr/games/VelmorsSquare" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in libc.so.6 libstdc++.so.6 libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6 libxcb.so.1; do
  grep -qx "$library" <<<"$needed" || fail "the program is not linked with $library"
done
# Every library the program is linked with comes from a package it depends on, whatever the
# release calls that package (libqt6core6 on Debian 12, libqt6core6t64 on Debian 13).
for library in $needed; do
  owners=$(dpkg-query -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u | tr '\n' ' ')
  found=
  for owner in $owners; do [[ $depends == *" $owner "* ]] && found=$owner; done
  [ -n "$found" ] || fail "Depends has no package of $library (from: ${owners:-none}): $(field Depends)"
done
# It links only system libraries, which the loader finds without a search path of its own.
for program in "$prefix/games/VelmorsSquare" "$work/root/usr/games/VelmorsSquare"; do
  search=$(readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)') &&
    fail "${program#"$work"/} has a library search path: $search"
done
# libcanberra is loaded at the first beep, and libwayland-client only on Wayland (where Qt's
# plug-in has it), so that start-up pays for neither.
for loaded in libcanberra libwayland-client; do
  grep -q "^$loaded\.so" <<<"$needed" && fail "the program is linked with $loaded"
done
recommends=" $(field Recommends | sed 's/([^)]*)//g; s/[,|]/ /g') "
for recommended in fonts-liberation libcanberra0 libcanberra-pulse sound-theme-freedesktop; do
  [[ $recommends == *" $recommended "* ]] || fail "Recommends lacks $recommended: $(field Recommends)"
done
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/games/VelmorsSquare$' <<<"$contents" || fail "the package lacks the program"

lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"
grep -E '^[EW]:' "$work/lintian" && fail "lintian reported errors or warnings"

[ "$failures" -eq 0 ] || exit 1
echo "ok: $(basename "$deb"), $(echo "$actual" | wc -l) files"
