#!/usr/bin/env bash
# Installs the Debian packages that the build (and, with --test, the tests)
# need, when they are missing. Uses sudo when not run as root.
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg
)
test_packages=(
  xvfb xauth xdotool imagemagick x11-utils tmux
  libopenmpt-dev openmpt123
  clang libclang-rt-14-dev
)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
