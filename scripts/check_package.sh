#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian packages (singalong and singalong-data) from the release preset and checks
# them as a user's machine would see them: lintian has nothing to say even when pedantic, the
# AppStream metadata and the menu entry validate and are named after the component id, every
# icon size is there once, the manual page describes every option --help does, and the
# program unpacked into a scratch root (dpkg -x) finds its assets by itself and starts the game.
# Called by ./test; run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

fail() {
  echo "check_package: $*" >&2
  exit 1
}

out=build/release
cmake --preset release >/dev/null
rm -f "$out"/singalong_*.deb "$out"/singalong-data_*.deb
cmake --build --preset release -j "$(jobs)" --target singalong >/dev/null
cmake --build --preset release --target package >/dev/null
programs=("$out"/singalong_*.deb)
datas=("$out"/singalong-data_*.deb)
[ ${#programs[@]} -eq 1 ] && [ -f "${programs[0]}" ] || fail "expected one singalong package in $out, found: ${programs[*]}"
[ ${#datas[@]} -eq 1 ] && [ -f "${datas[0]}" ] || fail "expected one singalong-data package in $out, found: ${datas[*]}"
deb=${programs[0]}
data=${datas[0]}

version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "singalong_${version}_${arch}.deb" ] || fail "$deb is not named singalong_${version}_${arch}.deb"
[ "$(basename "$data")" = "singalong-data_${version}_all.deb" ] || fail "$data is not named singalong-data_${version}_all.deb"
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "singalong-data is not architecture-independent"
changelog_version=$(sed -n '1s/^singalong (\([^)]*\)).*/\1/p' packaging/changelog)
[ "$changelog_version" = "$version" ] || fail "packaging/changelog starts with $changelog_version, the package is $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libglfw3 libopenal1 libgles2 "singalong-data (= $version)"; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
# What is the same on every architecture is in singalong-data: the program's package holds
# only the program and the files that describe it.
[ -z "$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -E '^\./usr/share/(games|icons)/')" ] ||
  fail "the program's package holds data files"

# lintian's every tag, down to the pedantic ones, counts.
lintian --pedantic -I --fail-on error,warning,info,pedantic "$deb" "$data" \
  2> >(grep -v 'running with root privileges' >&2) || fail "lintian has something to say about the packages"
# Debian's usual hardening: lintian tells (as information only) what the program lacks of it.
hardening=$(lintian -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie \
  "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$hardening" ] || fail "the program is built without some of Debian's hardening: $hardening"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
dpkg -x "$data" "$root"
# The symbol list is taken whole before it is searched: grep -q stops at the first match, and
# under pipefail nm's broken pipe would then fail the check about every other run.
symbols=$(nm -D "$root/usr/games/singalong")
grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"

# The metadata: named after its component id, as is the menu entry it launches. This
# validator (AppStream 0.16) knows no <developer> yet (AppStream 1.0 has it instead of
# <developer_name>), and takes the reserved .example domain of the placeholder id for
# something that may not be reverse DNS: those two notes are expected, nothing else.
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] || fail "expected one metainfo file, found: ${metainfo[*]}"
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "the metainfo file is not named after its id $id"
appstream=$(appstreamcli validate --pedantic --no-net --no-color "${metainfo[0]}" 2>&1) ||
  fail "the AppStream metadata does not validate: $appstream"
unexpected=$(grep -E '^[EWIP]: ' <<<"$appstream" | grep -v -E ': (unknown-tag developer|cid-maybe-not-rdns)( |$)' || true)
[ -z "$unexpected" ] || fail "appstreamcli has something to say: $unexpected"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" ||
  fail "the metadata does not launch $id.desktop"
grep -q '<project_license>GPL-3.0-or-later AND CC-BY-SA-4.0' "${metainfo[0]}" || fail "the metadata names no licence"
desktop="$root/usr/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no menu entry named $id.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'StartupWMClass=Singalong' "$desktop" || fail "the desktop entry has no StartupWMClass=Singalong"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -n "$(dpkg-deb -c "$deb" | awk -v p=".$exec_line" '$6 == p && $1 ~ /^-..x/')" ] ||
  fail "the desktop entry starts $exec_line, which the package does not hold as a program"

# The icons: every size a menu asks for and a scalable one, each file once: the 64 and 256 px
# ones are links to the two the window shows.
for size in 16 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/singalong.png"
  file -L "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon: $(file -L "$icon")"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/singalong.svg"
file "$svg" | grep -q "SVG" || fail "no scalable icon: $(file "$svg")"
! grep -q '<text' "$svg" || fail "the scalable icon needs a font: its letters are text, not outlines"
for size in 64 256; do
  link="$root/usr/share/icons/hicolor/${size}x${size}/apps/singalong.png"
  [ -L "$link" ] && [ "$(readlink -f "$link")" = "$root/usr/share/games/singalong/images/icons/icon_$size.png" ] ||
    fail "the ${size}px menu icon is not a link to the game's images/icons/icon_$size.png"
done
[ -z "$(find "$root/usr/share/games/singalong/images/icons" -name 'icon_192.png' -o -name 'icon_512.png')" ] ||
  fail "the page's icons are in the package"
icon_sums=$(find "$root/usr/share/icons" -type f -exec md5sum {} + | cut -d' ' -f1)
copies=$(find "$root/usr/share/games" -type f -name '*.png' -exec md5sum {} + | grep -F -f <(echo "$icon_sums") || true)
[ -z "$copies" ] || fail "some icons are among the game's files a second time: $copies"

# The manual page: made from the program's own option table, so it names every option --help
# describes, and man reads it without a warning.
man_page="$root/usr/share/man/man6/singalong.6.gz"
man_warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$man_page" 2>&1 >/dev/null || true)
[ -z "$man_warnings" ] || fail "man warns about the manual page: $man_warnings"
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | col -b)
help_text=$("$root/usr/games/singalong" --help) || fail "--help fails"
for option in $(grep -o -E -- '--[a-z]+' <<<"$help_text" | sort -u); do
  grep -q -- "$option" <<<"$man_text" || fail "the manual page does not describe $option"
done
"$root/usr/games/singalong" --version | grep -q "^singalong $version$" || fail "--version does not say $version"

# The unpacked program, started from a folder without assets: it must find its own copy, store
# the package's version, show the splash and go on to the main screen.
trace="$root/trace.jsonl"
(cd "$root" && ./usr/games/singalong --headless --duration 3 --trace "$trace") || fail "the unpacked program failed"
grep -q '"ev":"scene","name":"sceneMenu"' "$trace" || fail "the unpacked program showed no splash"
grep -q '"ev":"scene","name":"sceneGame"' "$trace" || fail "the unpacked program did not reach the main screen"
grep -q "\"key\":\"version\",\"value\":\"$version\"" "$trace" || fail "the game does not store the package's version $version"

# In a window (when a virtual display is at hand), the program finds its window icons too, and
# no picture or sound is refused or missing.
if command -v xvfb-run >/dev/null; then
  window_trace="$root/window.jsonl"
  (cd "$root" && xvfb-run -a ./usr/games/singalong --duration 2 --trace "$window_trace" 2>/dev/null) ||
    fail "the unpacked program failed in a window"
  ! grep '"ev":"log","text":"resources: ' "$window_trace" || fail "the unpacked program could not read some of its files"
fi

# From a checkout, the program built there still reads ./assets.
"$out/singalong" --headless --duration 1 >/dev/null || fail "$out/singalong does not start from the checkout"
echo "check_package: $deb is fine"
