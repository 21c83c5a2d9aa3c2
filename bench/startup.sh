#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up figures, to repeat after a change:
#   desktop: time from launch to the first frame on the screen, and resident memory after 10 s,
#            of the game's window, of a do-nothing GLFW + GLES window on the same GL driver, and
#            of that window drawing one picture through a minimal shader (what showing anything
#            costs the driver) (a virtual display with Mesa's software GL when there is no display);
#   browser: bytes and times in headless Chromium at normal speed and with the CPU slowed 4x
#            (bench/web_startup.mjs, playwright-core with the system's Chromium).
# Usage: bench/startup.sh [runs] [desktop|web]   (default 5 runs of both; medians are printed)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
runs="${1:-5}"
only="${2:-}"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(jobs)" --target singalong bench_empty_window >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

# One run: prints "<ms to first frame> <RSS KiB after 10 s>".
measure() {
  local log
  log=$(mktemp)
  local t0
  t0=$(date +%s.%N)
  SINGALONG_STARTUP_REPORT=1 "$@" 2>"$log" &
  local pid=$!
  sleep 10
  local rss
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local t1
  t1=$(awk '/^first-frame/ {print $2; exit}' "$log")
  rm -f "$log"
  awk -v a="$t0" -v b="${t1:-0}" -v r="$rss" 'BEGIN {printf "%.1f %d\n", (b - a) * 1000, r}'
}

desktop() {
  local game=() empty=() drawing=()
  for _ in $(seq "$runs"); do
    empty+=("$(measure build/release/bench/bench_empty_window)")
    drawing+=("$(measure build/release/bench/bench_empty_window --draw)")
    game+=("$(measure build/release/singalong --assets assets --duration 12)")
  done
  row() {  # label, then the runs' "<ms> <KiB>" lines
    local label=$1
    shift
    local f r
    f=$(printf '%s\n' "$@" | awk '{print $1}' | median)
    r=$(printf '%s\n' "$@" | awk '{print $2}' | median)
    awk -v l="$label" -v f="$f" -v r="$r" 'BEGIN {printf "  %-30s %8.0f ms    %6.1f MiB\n", l, f, r / 1024}'
    echo "$f $r" >>"$table"
  }
  local table
  table=$(mktemp)
  echo "desktop (median of $runs)              first frame    RSS after 10 s"
  row "do-nothing window" "${empty[@]}"
  row "window drawing one picture" "${drawing[@]}"
  row "game window" "${game[@]}"
  awk 'NR == 1 {f0 = $1; r0 = $2} NR == 2 {f1 = $1; r1 = $2} NR == 3 {
         printf "  %-30s %+8.0f ms    %+6.1f MiB\n", "game - do-nothing window", $1 - f0, ($2 - r0) / 1024
         printf "  %-30s %+8.0f ms    %+6.1f MiB\n", "game - window drawing a picture", $1 - f1, ($2 - r1) / 1024
       }' "$table"
  rm -f "$table"
}

if [ "$only" = "web" ]; then
  :
elif [ -n "${DISPLAY:-}" ]; then
  desktop
else
  # No display: the same figures on a virtual one (the script again, inside it).
  xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$runs" desktop
fi

[ "$only" = "desktop" ] && exit 0
# The browser: the web build, served on loopback.
ensure_packages "${WEB_PACKAGES[@]}"
ensure_npm
# The npm packages first: the page's Vorbis decoder, copied into the build, is one.
(cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "$(jobs)" >/dev/null
SINGALONG_SITE="$PWD/build/web/site" node web/../bench/web_startup.mjs "$runs"
