#!/usr/bin/env bash
# Makes the Debian package from the release preset and checks it as a user's machine would see
# it: lintian (no errors), the AppStream metadata and the menu entry validate, and the program
# unpacked into a scratch root (dpkg -x) finds its assets by itself and starts the game.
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
rm -f "$out"/singalong_*.deb
cmake --build --preset release -j "$(jobs)" --target singalong >/dev/null
cmake --build --preset release --target package >/dev/null
debs=("$out"/singalong_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $out, found: ${debs[*]}"
deb=${debs[0]}

version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "singalong_${version}_${arch}.deb" ] || fail "$deb is not named singalong_${version}_${arch}.deb"
changelog_version=$(sed -n '1s/^singalong (\([^)]*\)).*/\1/p' packaging/changelog)
[ "$changelog_version" = "$version" ] || fail "packaging/changelog starts with $changelog_version, the package is $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libglfw3 libopenal1 libgles2; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian found errors in $deb"
# Debian's usual hardening: lintian tells (as information only) what the program lacks of it.
hardening=$(lintian -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie \
  "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[ -z "$hardening" ] || fail "the program is built without some of Debian's hardening: $hardening"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
# The symbol list is taken whole before it is searched: grep -q stops at the first match, and
# under pipefail nm's broken pipe would then fail the check about every other run.
symbols=$(nm -D "$root/usr/games/singalong")
grep -q ' U __stack_chk_fail' <<<"$symbols" || fail "the program has no stack protector"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "the AppStream metadata does not validate: $(appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml)"
desktop-file-validate "$root/usr/share/applications/singalong.desktop" || fail "the desktop entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/singalong.desktop")
[ -n "$(dpkg-deb -c "$deb" | awk -v p=".$exec_line" '$6 == p && $1 ~ /^-..x/')" ] ||
  fail "the desktop entry starts $exec_line, which the package does not hold as a program"
for size in 64 128 256 512; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/singalong.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} icon: $(file "$icon")"
done

# The unpacked program, started from a folder without assets: it must find its own copy, store
# the package's version, show the splash and go on to the main screen.
trace="$root/trace.jsonl"
(cd "$root" && ./usr/games/singalong --headless --duration 3 --trace "$trace") || fail "the unpacked program failed"
grep -q '"ev":"scene","name":"sceneMenu"' "$trace" || fail "the unpacked program showed no splash"
grep -q '"ev":"scene","name":"sceneGame"' "$trace" || fail "the unpacked program did not reach the main screen"
grep -q "\"key\":\"version\",\"value\":\"$version\"" "$trace" || fail "the game does not store the package's version $version"

# From a checkout, the program built there still reads ./assets.
"$out/singalong" --headless --duration 1 >/dev/null || fail "$out/singalong does not start from the checkout"
echo "check_package: $deb is fine"
