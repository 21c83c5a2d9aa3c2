#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer programs (the "fuzz" preset: Debian's clang, AddressSanitizer, UBSan)
# and runs each for SECONDS (default 3): seeds from the shipped assets and fuzz/corpus/<target>/,
# kept in the corpus even when they add no coverage (Debian's libpng and libvorbis are not
# instrumented, so a whole picture or song seems to add nothing over a header), a dictionary, new
# inputs kept in build/fuzz/work/. Leaks are looked for after every input. A crash, leak or hang stops with the input
# saved under build/fuzz/artifacts/: copy it to fuzz/corpus/<target>/ (the suite replays that
# folder, tests/fuzz_corpus) and add a test of the fault.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET…]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene settings script options strings image sound project play)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-6}" >/dev/null

# The seeds each target starts from, besides its own fuzz/corpus folder: the shipped assets of
# its kind (copied into one folder: libFuzzer reads folders).
seeds() {
  local dir="build/fuzz/seeds/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  case "$1" in
    scene) cp assets/scenes/*.json assets/templates/*.json tests/data/scenes/*.json tests/data/templates/*.json "$dir" ;;
    image) cp tests/data/images/*.png assets/images/ui/*.png assets/images/icons/icon_64.png "$dir" ;;
    sound) cp tests/data/sounds/*.ogg assets/sounds/closing.ogg assets/sounds/line_end.ogg assets/sounds/line_start.ogg "$dir" ;;
    strings) cp assets/songs.json "$dir" ;;
    project) cp assets/project.json "$dir" ;;
    settings) ;;
  esac
  echo "$dir"
}
dict() {
  case "$1" in
    scene | settings | strings | project) echo "-dict=fuzz/json.dict" ;;
    script | options | play) echo "-dict=fuzz/args.dict" ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  work="build/fuzz/work/$t"
  artifacts="build/fuzz/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  # shellcheck disable=SC2046
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=1024 -keep_seed=1 -cross_over_uniform_dist=1 -print_final_stats=1 -artifact_prefix="$artifacts" $(dict "$t") "$work" "fuzz/corpus/$t" $(seeds "$t") \
    >"build/fuzz/$t.log" 2>&1; then
    echo "fuzz: $t failed; see build/fuzz/$t.log and $artifacts" >&2
    tail -n 30 "build/fuzz/$t.log" >&2
    status=1
  elif grep -q "libFuzzer disabled leak detection" "build/fuzz/$t.log"; then
    # It stops looking when inputs leave memory behind that the leak checker then does not find.
    echo "fuzz: $t stopped looking for leaks; see build/fuzz/$t.log" >&2
    status=1
  else
    echo "fuzz: $t ran ${seconds}s clean ($(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$' || echo '?') runs)"
  fi
done
exit $status
