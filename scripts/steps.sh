# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./play and ./test: each stage says in one line what it does, keeps the tools' own
# output in a log file under build/logs, and when it fails shows the end of that log and names it.
#   step WHAT LOG COMMAND…          runs COMMAND, its output in build/logs/LOG.log
#   build_step WHAT LOG COMMAND…    the same for a build, with its progress in per cent
#   test_step WHAT LOG COMMAND…     the same for ctest, with the tests done and the summary

LOG_DIR=build/logs
mkdir -p "$LOG_DIR"

say() { echo "==> $*"; }

# The end of a failed stage's log, and where the whole of it is.
show_failure() {  # show_failure WHAT LOG
  echo "${1} failed. The last lines of $2:" >&2
  tail -n 30 "$2" | sed 's/^/  | /' >&2
  echo "The whole output is in $2." >&2
}

step() {
  local what=$1 log="$LOG_DIR/$2.log"
  shift 2
  say "$what"
  if ! "$@" >"$log" 2>&1; then
    show_failure "$what" "$log"
    return 1
  fi
}

# A progress figure on one line of a terminal (rewritten in place); nothing between in a log.
progress() {  # progress WHAT PATTERN: PATTERN's first group is the number done, the second the total
  local what=$1 pattern=$2
  local line
  if [ -t 1 ]; then
    while IFS= read -r line; do
      if [[ $line =~ $pattern ]]; then
        if [ -n "${BASH_REMATCH[2]}" ]; then
          printf '\r    %s: %s/%s' "$what" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        else
          printf '\r    %s: %s%%' "$what" "${BASH_REMATCH[1]}"
        fi
      fi
    done
    printf '\r\033[K'
  else
    cat >/dev/null
  fi
}

# A stage whose progress shows on the terminal: PATTERN picks it out of the command's output.
watched_step() {  # watched_step WHAT LOG PATTERN COMMAND…
  local what=$1 log="$LOG_DIR/$2.log" pattern=$3
  shift 3
  say "$what"
  if ! "$@" 2>&1 | tee "$log" | progress "$what" "$pattern"; then
    show_failure "$what" "$log"
    return 1
  fi
}

build_step() {
  local what=$1 log=$2
  shift 2
  watched_step "$what" "$log" '^\[ *([0-9]+)%()\]' "$@"
}

test_step() {
  local what=$1 log=$2
  shift 2
  watched_step "$what" "$log" '^ *([0-9]+)/([0-9]+) Test' "$@"
  grep -E '^[0-9]+% tests passed' "$LOG_DIR/$log.log" | sed 's/^/    /'
}
