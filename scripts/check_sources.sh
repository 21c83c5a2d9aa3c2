#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the sources before a build: every code file starts with its SPDX licence line, every
# C++ file is formatted as the repository's .clang-format says, and the layers depend one way
# (app -> game, platform -> engine; the engine and the game know no platform, and only
# src/platform includes a platform's headers), inside the game layer and between the platform
# folders too (the table below).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t sources < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.c' | grep -v -E '^(build|web/node_modules)/')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/singalong-format.txt; then
  grep -E '^[^ ].*: (error|warning):' /tmp/singalong-format.txt | cut -d: -f1 | sort -u | sed 's/^/  not formatted: /' >&2
  echo "Format them with: clang-format -i FILE… (the repository's .clang-format)" >&2
  exit 1
fi

# The licence line REUSE and the distributions read, in the first lines of each code file.
mapfile -t code < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.c' '*.py' '*.sh' '*.js' '*.mjs' \
  '*.cmake' 'CMakeLists.txt' | grep -v -E '^(build|web/node_modules)/')
unlicensed=$(for f in "${code[@]}"; do head -n 3 "$f" | grep -q 'SPDX-License-Identifier: ' || echo "$f"; done)
if [ -n "$unlicensed" ]; then
  echo "No licence line in the first lines (add \"// SPDX-License-Identifier: GPL-3.0-or-later\", or # for scripts):" >&2
  printf '  %s\n' $unlicensed >&2
  exit 1
fi

game='util|content|game|traceo|characters|behaviours'
fail=0
refuse() {  # refuse DESCRIPTION FOLDERS PATTERN
  local hits
  hits=$(grep -rn -E "$3" $2 --include='*.cpp' --include='*.h' 2>/dev/null || true)
  if [ -n "$hits" ]; then
    echo "Layering: $1:" >&2
    printf '  %s\n' "$hits" >&2
    fail=1
  fi
}
refuse "the engine includes only its own headers" src/engine "#include \"($game|platform|app)/"
refuse "the game does not include a platform or the start-up" "$(echo src/{util,content,game,traceo,characters,behaviours})" '#include "(platform|app)/'
refuse "a platform does not include the game or the start-up" src/platform "#include \"($game|app)/"
refuse "only src/platform includes platform headers" "src/engine src/app app $(echo src/{util,content,game,traceo,characters,behaviours})" \
  '#include <(GL|GLES[0-9]*|EGL|AL|GLFW|emscripten|execinfo\.h|unistd\.h|sys/)'
# Which folders each folder of the game layer and of src/platform may include besides its own
# (and the engine). The game layer, lowest first: the in-house library and the stored settings'
# names (util); the song catalog and tables (content) and the reusable motion behaviours
# (behaviours), each on util alone; the characters on the behaviours; the connect-the-dots mode
# on the characters; the main screen and the splash (game) on all of them. The platforms: posix,
# the codecs, the GLES2 renderer and the OpenAL sound stand alone, the microphone (capture) on
# posix; a port picks from them.
declare -A may_include=(
  [util]="" [content]="util" [behaviours]="util" [characters]="util behaviours"
  [traceo]="util behaviours characters" [game]="util content behaviours characters traceo"
  [platform/posix]="" [platform/codecs]="" [platform/gles2]="" [platform/openal]=""
  [platform/capture]="platform/posix"
  [platform/headless]="platform/posix platform/codecs"
  [platform/glfw]="platform/posix platform/codecs platform/gles2 platform/openal platform/capture"
  [platform/web]="platform/posix platform/gles2 platform/openal"
)
for folder in "${!may_include[@]}"; do
  if [ ! -d "src/$folder" ]; then
    echo "Layering: src/$folder is named in the table of scripts/check_sources.sh but does not exist" >&2
    fail=1
    continue
  fi
  if [[ "$folder" == platform/* ]]; then
    others=$(cd src && printf '%s\n' platform/*/)
  else
    others=$(printf '%s/\n' util content behaviours characters traceo game)
  fi
  refused=()
  for other in $others; do
    other=${other%/}
    [ "$other" = "$folder" ] && continue
    [[ " ${may_include[$folder]} " == *" $other "* ]] && continue
    refused+=("$other")
  done
  [ ${#refused[@]} -eq 0 ] && continue
  pattern="#include \"($(IFS='|'; echo "${refused[*]}"))/"
  refuse "src/$folder includes only ${may_include[$folder]:-its own folder} (and the engine)" "src/$folder" "$pattern"
done
for folder in src/platform/*/; do
  folder=${folder#src/}
  folder=${folder%/}
  if [ -z "${may_include[$folder]+known}" ]; then
    echo "Layering: src/$folder is a platform folder the table of scripts/check_sources.sh does not know" >&2
    fail=1
  fi
done
exit $fail
