#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What drawing a frame costs a software rasteriser: the CPU that Mesa's llvmpipe threads use per
# second (100 % = one core) while the desktop window shows the untouched main screen (the menu),
# plays a song, shows the letter board untouched and plays connect-the-dots (traced by the
# autoplay), all at 60 frames a second, against bench_empty_window drawing one picture over the
# whole window at 60 frames a second and clearing only (the floor: a window that only clears and
# swaps). On a virtual display with Mesa's software GL when there is none. Runs interleave, and
# medians are printed with the ratios the game is held to, per frame and per second. Then the same for the browser build in headless Chromium, whose
# GPU process draws WebGL with SwiftShader (bench/web_draw_cost.mjs). What each frame draws
# (quads, calls, pixels covered and blended) is bench_engine's DrawPlan benchmarks
# (./test --bench).
# Usage: bench/draw_cost.sh [runs] [desktop|web]   (default 3 runs of both; SINGALONG_GAME=FILE
# or SINGALONG_SITE=DIR measures another build)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
runs="${1:-3}"
only="${2:-}"

web() {
  ensure_packages "${WEB_PACKAGES[@]}"
  ensure_npm
  export NODE_PATH=/usr/share/nodejs
  if [ -z "${SINGALONG_SITE:-}" ]; then
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$(jobs)" >/dev/null
  fi
  (cd web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  SINGALONG_SITE="${SINGALONG_SITE:-$PWD/build/web/site}" node bench/web_draw_cost.mjs "$runs"
}
if [ "$only" = "web" ]; then
  web
  exit 0
fi
if [ -z "${DISPLAY:-}" ]; then
  # No display: the desktop figures on a virtual one (the script again, inside it).
  ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$runs" desktop
  [ "$only" = "desktop" ] || web
  exit 0
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(jobs)" --target singalong bench_empty_window >/dev/null
game="${SINGALONG_GAME:-build/release/singalong}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU ticks so far of the process's llvmpipe threads and of the whole process: "<llvmpipe> <all>".
ticks() {
  local pid=$1 rasteriser=0 all=0 task comm t
  for task in /proc/"$pid"/task/*; do
    comm=$(cat "$task/comm" 2>/dev/null) || continue
    # utime and stime: fields 14 and 15, counted after the parenthesised name.
    t=$(sed 's/^.*) //' "$task/stat" 2>/dev/null | awk '{print $12 + $13}') || continue
    [ -n "$t" ] || continue
    all=$((all + t))
    case "$comm" in llvmpipe*) rasteriser=$((rasteriser + t)) ;; esac
  done
  echo "$rasteriser $all"
}

# measure FROM SECONDS COMMAND…: from FROM to FROM + SECONDS after the start, the CPU % of a core
# of the llvmpipe threads and of the whole process, and the frames a second: "<llvmpipe %>
# <process %> <fps>". The frames are counted once a second by the game itself (a frame that
# changed nothing, and so was not put on the screen, counts), and for the other windows by
# Mesa's HUD (hidden), which counts swaps.
measure() {
  local from=$1 seconds=$2
  shift 2
  local hud
  hud=$(mktemp -d -p "$work")
  SINGALONG_FRAME_REPORT="$hud/frames" GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
    GALLIUM_HUD_DUMP_DIR="$hud" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$from"
  local a0 b0 a1 b1 t0 t1
  read -r a0 b0 < <(ticks "$pid")
  t0=$(date +%s.%N)
  sleep "$seconds"
  read -r a1 b1 < <(ticks "$pid")
  t1=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local fps counted="$hud/fps"
  [ -s "$hud/frames" ] && counted="$hud/frames"
  fps=$(awk -v a="$from" -v b="$((from + seconds))" 'NR > a && NR <= b {s += $1; n++} END {print n ? s / n : 0}' "$counted" 2>/dev/null || echo 0)
  awk -v a0="$a0" -v a1="$a1" -v b0="$b0" -v b1="$b1" -v t0="$t0" -v t1="$t1" -v hz="$(getconf CLK_TCK)" -v fps="$fps" \
    'BEGIN {d = (t1 - t0) * hz; printf "%.1f %.1f %.1f\n", (a1 - a0) / d * 100, (b1 - b0) / d * 100, fps}'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for run in $(seq "$runs"); do
  measure 4 10 build/release/bench/bench_empty_window --seconds 16 >>"$work/empty"
  measure 4 10 build/release/bench/bench_empty_window --full-screen --seconds 16 >>"$work/picture"
  # The menu from 4 s (the splash has gone and the buttons are in); a song from 10 s (autoplay
  # presses ABC 1.5 s after the menu is up; the song lasts about 50 s).
  measure 4 10 "$game" --assets assets --language en --settings "$work/menu-$run.json" --duration 16 >>"$work/menu"
  measure 10 10 "$game" --assets assets --language en --settings "$work/song-$run.json" --autoplay \
    --duration 22 >>"$work/song"
  measure 4 10 "$game" --assets assets --language en --settings "$work/board-$run.json" --scene sceneBoard \
    --duration 16 >>"$work/board"
  measure 4 10 "$game" --assets assets --language en --settings "$work/dots-$run.json" --scene sceneTraceo \
    --autoplay --duration 16 >>"$work/dots"
done

col() { awk -v c="$1" '{print $c}' "$2" | median; }
# Per frame: milliseconds of llvmpipe CPU a frame, so a frame rate below 60 on a loaded machine
# does not flatter a figure; the ratios compare these.
per_frame() { awk '$3 > 0 {print $1 / 100 / $3 * 1000}' "$1" | median; }
picture=$(per_frame "$work/picture")
empty=$(per_frame "$work/empty")
empty_process=$(col 2 "$work/empty")
echo "draw cost, 1280x720 at 60 frames a second (median of $runs; % of one core)"
echo "                                          llvmpipe  process    fps   llvmpipe a frame   / picture  / clearing  process / clearing's"
for what in empty picture menu song board dots; do
  case "$what" in
    empty) label="window clearing only" ;;
    picture) label="window drawing one full-screen picture" ;;
    menu) label="game, untouched main screen (menu)" ;;
    song) label="game, song" ;;
    board) label="game, letter board untouched" ;;
    dots) label="game, connect-the-dots traced" ;;
  esac
  awk -v l="$label" -v r="$(col 1 "$work/$what")" -v p="$(col 2 "$work/$what")" -v fps="$(col 3 "$work/$what")" \
    -v f="$(per_frame "$work/$what")" -v base="$picture" -v floor="$empty" -v floor_p="$empty_process" \
    'BEGIN {printf "  %-39s %6.1f %%  %6.1f %%  %5.1f   %6.2f ms         %5.2f x    %5.2f x     %5.2f x\n", l, r, p, fps, f,
      (base > 0 ? f / base : 0), (floor > 0 ? f / floor : 0), (floor_p > 0 ? p / floor_p : 0)}'
done
[ -n "$only" ] || web
