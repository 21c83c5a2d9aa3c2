# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./play and ./test: install the Debian packages the build needs when they are missing.
# Usage: ensure_packages pkg…

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some packages this needs are not installed. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    echo "then run this command again." >&2
    exit 1
  fi
  mkdir -p build/logs
  APT_LOG=build/logs/apt.log
  echo "==> Installing ${#missing[@]} Debian packages: ${missing[*]} (apt-get's output: $APT_LOG)"
  export DEBIAN_FRONTEND=noninteractive
  : >"$APT_LOG"
  apt_waiting update -qq
  apt_waiting install -y -qq "${missing[@]}"
}

# apt-get that waits for another apt or dpkg to finish instead of failing on its lock: dpkg's
# lock is waited for by apt itself (DPkg::Lock::Timeout); the package lists' lock, which
# "apt-get update" takes, is not covered by that setting, so a failure that names a lock is
# tried again for as long.
# Its output goes to $APT_LOG (the terminal when unset); a failure shows the end of it.
APT_LOCK_WAIT_SECONDS=900
apt_waiting() {
  local start=$SECONDS err log=${APT_LOG:-/dev/stdout}
  err=$(mktemp)
  while true; do
    if apt-get -o DPkg::Lock::Timeout="$APT_LOCK_WAIT_SECONDS" "$@" >>"$log" 2>"$err"; then
      cat "$err" >>"$log"
      rm -f "$err"
      return 0
    fi
    if ! grep -q -i 'lock' "$err" || [ $((SECONDS - start)) -ge "$APT_LOCK_WAIT_SECONDS" ]; then
      cat "$err" >>"$log"
      if [ "$log" = /dev/stdout ]; then
        cat "$err" >&2
      else
        echo "apt-get $1 failed. The last lines of $log:" >&2
        tail -n 20 "$log" | sed 's/^/  | /' >&2
        echo "The whole output is in $log." >&2
      fi
      rm -f "$err"
      return 100
    fi
    echo "apt is busy with another install; waiting for it." >&2
    sleep 5
  done
}

# What every desktop build needs: compiler, CMake, the libraries of the engine and its tests.
BUILD_PACKAGES=(cmake g++ make pkg-config nlohmann-json3-dev libstb-dev libgtest-dev libgmock-dev
  googletest libbenchmark-dev libglfw3-dev libx11-dev libgles-dev libglx-dev libopenal-dev libvorbis-dev libpng-dev
  libspeexdsp-dev libaubio-dev)

# The fuzzers: Debian's clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-dev)

# What the tests need besides: a virtual display with software OpenGL for the window test,
# clang-format (with git to list the sources) for the source check, and the analysers of
# scripts/analyse.sh (clang-tidy 14 is the one that parses what g++ 12 and the web's clang 14
# compile).
TEST_PACKAGES=(xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 clang-format git cppcheck clang-tidy-14
  python3-pyflakes)

# Making and checking the Debian packages: dpkg-shlibdeps (dpkg-dev) finds their dependencies,
# lintian, appstreamcli and desktop-file-validate check the result, file reads the icons'
# sizes, man (man-db) and col (bsdextrautils) read the manual page.
PACKAGE_PACKAGES=(dpkg-dev lintian appstream desktop-file-utils file man-db bsdextrautils)

# The browser build and its test: Debian's emscripten (with node-acorn for its optimiser),
# Node.js with npm for the page's Vorbis decoder and the test's packages, and Chromium to run
# the page in. (Some Node.js packages bring npm along; Debian's own needs its npm package.)
# The browser tests also start scripts/serve_web.py (python3) and turn the child's singing into
# the WAV that Chromium's fake microphone plays (sox).
WEB_PACKAGES=(emscripten node-acorn nodejs chromium brotli python3 sox)
ensure_npm() { command -v npm >/dev/null || ensure_packages npm; }

# Parallel jobs of a build or a test run: CMake's own CMAKE_BUILD_PARALLEL_LEVEL when set (on a
# shared machine), else one a core.
jobs() { echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"; }
