#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions per frame of the untouched main screen, headless (no drawing): the game run for
# 12 s and for 24 s under callgrind, the difference over the 720 frames between (the splash and
# the loads fall in the first 12 s of both). The characters' blinks and looks are random, so the
# median of a few runs is printed.
# Usage: bench/idle_instructions.sh [runs]   (default 5; SINGALONG_GAME=FILE measures another build)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
ensure_packages valgrind
if [ -z "${SINGALONG_GAME:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(jobs)" --target singalong >/dev/null
fi
game="${SINGALONG_GAME:-build/release/singalong}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out.$1" "$game" --headless --assets assets --language en \
    --settings "$work/settings-$1.json" --duration "$1" 2>&1 | awk '/Collected :/ {print $NF}'
}
for run in $(seq "${1:-5}"); do
  short=$(count 12)
  long=$(count 24)
  awk -v a="$short" -v b="$long" 'BEGIN {printf "%.0f\n", (b - a) / 720}'
done | sort -n | awk '{a[NR] = $1} END {printf "idle main screen, headless: %d instructions a frame (median of %d runs, %d to %d)\n", a[int((NR + 1) / 2)], NR, a[1], a[NR]}'
