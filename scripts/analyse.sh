#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The static analysis of the sources, run by ./test after the debug build (whose compilation
# database clang-tidy reads): cppcheck over every C++ file, clang-tidy with the bugprone and
# performance checks of .clang-tidy, and pyflakes over the Python tools. Any finding fails.
#   scripts/analyse.sh [BUILD_DIR]   (default build/debug)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
jobs=4
fail=0

# cppcheck: warnings, performance and portability. The system and GoogleTest headers are not
# read (the googletest library file tells it what TEST and its kin are).
if ! cppcheck --quiet --error-exitcode=1 -j "$jobs" --std=c++20 --language=c++ \
  --enable=warning,performance,portability --library=googletest --inline-suppr \
  --suppress=missingIncludeSystem -Isrc -Iapp -Itests src app tests bench fuzz; then
  echo "cppcheck: see the findings above" >&2
  fail=1
fi

# clang-tidy over every file of the project that the build compiles.
if [ ! -f "$build/compile_commands.json" ]; then
  echo "clang-tidy: no $build/compile_commands.json; configure that build first" >&2
  exit 1
fi
tidy_out=$(mktemp)
root=$(pwd)
if ! run-clang-tidy-14 -p "$build" -j "$jobs" -quiet -clang-tidy-binary clang-tidy-14 \
  "^$root/(src|app|tests|bench|fuzz)/" >"$tidy_out" 2>&1; then
  grep -E '(error|warning):' "$tidy_out" | sort -u >&2 || cat "$tidy_out" >&2
  echo "clang-tidy: see the findings above" >&2
  fail=1
fi
rm -f "$tidy_out"

# pyflakes: every Python file the project runs, the tools' script without a suffix among them.
mapfile -t python < <(git ls-files -co --exclude-standard -- '*.py' tools/make-assets | grep -v -E '^(build|web/node_modules)/')
if ! pyflakes3 "${python[@]}"; then
  echo "pyflakes: see the findings above" >&2
  fail=1
fi
exit $fail
