#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the desktop game over several songs and connect-the-dots visits, to show
# whether it stays flat: the window plays itself (--autoplay) with real sound, OpenAL Soft
# writing it in real time to a WAV file (its "wave" output), on a virtual display when there is
# none. VmRSS is sampled every second; the summary gives it at every song start and visit.
# Usage: bench/desktop_memory.sh [seconds]   (default 300)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh
seconds="${1:-300}"

if [ -z "${DISPLAY:-}" ]; then
  ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$seconds"
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$(jobs)" --target singalong >/dev/null

work=$(mktemp -d)
conf="$work/alsoft.conf"
wav="$work/sound.wav"
trace="$work/trace.jsonl"
samples="$work/rss.txt"
settings="$work/settings.json"
printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$wav" >"$conf"

start=$(date +%s.%N)
ALSOFT_CONF="$conf" build/release/singalong --assets assets --autoplay --duration "$seconds" \
  --settings "$settings" --trace "$trace" 2>"$work/log.txt" &
pid=$!
# One line a second: seconds since launch, VmRSS in KiB.
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && awk -v a="$start" -v b="$(date +%s.%N)" -v r="$rss" 'BEGIN {printf "%.1f %d\n", b - a, r}' >>"$samples"
  sleep 1
done
status=0
wait "$pid" || status=$?

echo "desktop memory over ${seconds} s of autoplay (exit status $status)"
# The trace's clock starts with the first scene, a fraction of a second after launch. Each
# stretch (a song with its menu after it, a connect-the-dots visit) gets the memory at its
# start, the most it reached and the memory at its end.
echo "     from  what                                 start    peak     end (MiB)"
awk '
  FNR == NR { t[NR] = $1; r[NR] = $2; n = NR; next }
  function stretch(to,   i, first, peak, last) {
    if (what == "") return
    first = 0; peak = 0; last = 0
    for (i = 1; i <= n; ++i) {
      if (t[i] < from || t[i] >= to) continue
      if (!first) first = r[i]
      if (r[i] > peak) peak = r[i]
      last = r[i]
    }
    if (first) printf "  %5.0f s  %-32s %7.1f %7.1f %7.1f\n", from, what, first / 1024, peak / 1024, last / 1024
  }
  function begin(s, name) { stretch(s); from = s; what = name }
  { match($0, /"t":[0-9.]+/); s = substr($0, RSTART + 4, RLENGTH - 4) + 0 }
  /"ev":"audio"/ && /"\/AudioSong"/ && /"action":"play"/ {
    match($0, /sounds\/[a-z_0-9]+/); begin(s, "song " substr($0, RSTART + 7, RLENGTH - 7))
  }
  /"ev":"scene"/ && /sceneTraceo/ { begin(s, "connect-the-dots") }
  /"ev":"scene"/ && /sceneMenu/ { begin(s, "start-up: splash, menu") }
  END { stretch(1e9) }' "$samples" "$trace"
if [ -s "$work/log.txt" ]; then
  echo "  the game logged:"
  sed 's/^/    /' "$work/log.txt"
fi
# The sound really played: the wave output holds about as many seconds as the run.
if [ -f "$wav" ]; then
  awk -v b="$(stat -c %s "$wav")" 'BEGIN {printf "  sound written: %.0f s (OpenAL Soft writes 44.1 kHz float stereo)\n", b / (44100 * 8)}'
fi
# Only the regular files the run made (the game writes its settings there too).
find "$work" -maxdepth 1 -type f -delete
rmdir "$work"
exit "$status"
