#!/usr/bin/env bash
# Installs the Debian packages that the show's build needs, when they are
# missing. Uses sudo when not run as root.
#   scripts/install-deps.sh           # building and running the show (./run)
#   scripts/install-deps.sh --bench   # also the benchmarks (preset `bench`)
#   scripts/install-deps.sh --web     # building and serving the browser page (./run --web)
#   scripts/install-deps.sh --test    # also every test (./test), and the web tests' npm packages
#   scripts/install-deps.sh --fresh-check   # what scripts/fresh-machine-check.sh needs
#   scripts/install-deps.sh --list [...]    # print the packages, one a line
# When another package manager holds apt's or dpkg's lock, it waits for it
# (OXLIN_APT_LOCK_WAIT seconds, default 300) instead of failing at once.
set -euo pipefail

# What `oxlin` and `oxlin-capture` need to build and run.
build_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libpng-dev
  ffmpeg
)
web_packages=(
  emscripten nodejs
)
bench_packages=(
  libbenchmark-dev libopenmpt-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth xdotool imagemagick x11-utils tmux openbox
  libopenmpt-dev openmpt123
  clang libclang-rt-14-dev
  desktop-file-utils
  emscripten nodejs npm chromium
)
# This machine's side of scripts/fresh-machine-check.sh.
fresh_check_packages=(
  debootstrap xvfb xdotool
)

list_only=0
with_npm=0
packages=("${build_packages[@]}")
for argument in "$@"; do
  case "$argument" in
    --list) list_only=1 ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --web) packages+=("${web_packages[@]}") ;;
    --test)
      packages+=("${test_packages[@]}")
      with_npm=1
      ;;
    --fresh-check) packages+=("${fresh_check_packages[@]}") ;;
    *)
      echo "usage: scripts/install-deps.sh [--list] [--bench] [--web] [--test] [--fresh-check]" >&2
      exit 2
      ;;
  esac
done

if ((list_only)); then
  printf '%s\n' "${packages[@]}" | sort -u
  exit 0
fi

missing=()
for package in $(printf '%s\n' "${packages[@]}" | sort -u); do
  # A Node.js from elsewhere (its own nodejs package) brings its own npm.
  if [[ $package == npm ]] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# The web tests' npm packages, exactly as locked in tests/web/package-lock.json.
install_npm_packages() {
  if ((with_npm)) && [[ ! -d "$(dirname "$0")/../tests/web/node_modules/playwright-core" ]]; then
    echo "Installing the web tests' npm packages (npm ci in tests/web)" >&2
    npm ci --prefix "$(dirname "$0")/../tests/web" --no-audit --no-fund >&2
  fi
}

if ((${#missing[@]} == 0)); then
  install_npm_packages
  exit 0
fi

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# apt's progress goes to a log that is shown only when a step fails.
log=$(mktemp "${TMPDIR:-/tmp}/oxlin-install-deps.XXXXXX")
trap 'rm -f "$log"' EXIT

lock_wait=${OXLIN_APT_LOCK_WAIT:-300}
if ! [[ "$lock_wait" =~ ^[0-9]+$ ]]; then
  echo "install-deps: OXLIN_APT_LOCK_WAIT must be a whole number of seconds" >&2
  exit 2
fi

# Runs apt-get with the given arguments. While another apt or dpkg holds the
# lock (apt-get then fails before it changes anything), it says so once and
# tries again every second, for at most $lock_wait seconds in all.
run_apt() {
  local waited=0
  while :; do
    if LC_ALL=C "${as_root[@]}" apt-get "$@" >"$log" 2>&1; then
      return 0
    fi
    if ! grep -q "Could not get lock" "$log"; then
      cat "$log" >&2
      echo "install-deps: apt-get $1 failed" >&2
      return 1
    fi
    if ((waited >= lock_wait)); then
      cat "$log" >&2
      echo "install-deps: another package manager still holds the lock after ${lock_wait} s;" \
        "run this again when it has finished" >&2
      return 1
    fi
    if ((waited == 0)); then
      echo "install-deps: waiting up to ${lock_wait} s for another package manager to finish:" \
        "$(grep -m1 "Could not get lock" "$log" | sed 's/^E: //')" >&2
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

echo "Installing: ${missing[*]} (this can take a few minutes)" >&2
run_apt update -qq
run_apt install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
