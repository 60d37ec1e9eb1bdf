#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12 machine: makes a new
# root with debootstrap (minbase, nothing installed by hand), copies the
# committed tree (HEAD) in, and inside it
#   1. runs ./run: its own set-up installs the build packages, it builds and
#      plays the show in an X server of this machine (SDL's dummy audio) for
#      a few seconds, and Escape ends it: exit status 0, no process and no
#      oxlin-* temporary directory left;
#   2. runs ./test.
# Needs root (debootstrap, chroot, mounts) and Debian's mirror.
#   scripts/fresh-machine-check.sh [--keep]   # --keep: leave the root for a look
# Environment:
#   OXLIN_FRESH_CACHE    downloaded packages, shared by debootstrap and apt and
#                        kept for the next run (default /var/cache/oxlin-fresh-machine)
#   OXLIN_DEBIAN_MIRROR  default http://deb.debian.org/debian
#   CMAKE_BUILD_PARALLEL_LEVEL, OXLIN_TEST_JOBS   passed on to ./test when set
# Everything the root prints goes to build/fresh-machine-check/*.log; the
# terminal gets one line per step.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

keep=0
for argument in "$@"; do
  case "$argument" in
    --keep) keep=1 ;;
    *) echo "usage: scripts/fresh-machine-check.sh [--keep]" >&2; exit 2 ;;
  esac
done
if [[ $(id -u) -ne 0 ]]; then
  echo "fresh-machine-check: needs root (debootstrap, chroot, mount)" >&2
  exit 2
fi

mirror=${OXLIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${OXLIN_FRESH_CACHE:-/var/cache/oxlin-fresh-machine}
logs=$repo/build/fresh-machine-check
mkdir -p "$logs" "$cache/archives/partial"
rm -f "$logs"/*.log

# This machine's side: debootstrap, and an X server with xdotool to drive the
# show (kept outside the root, so that the root holds only what ./run's own
# set-up installs).
scripts/install-deps.sh --fresh-check

root=$(mktemp -d /var/tmp/oxlin-fresh-root.XXXXXX)
# A machine's / is open to every user (mktemp made it 0700): tests that act
# as another user must be able to reach /tmp.
chmod 755 "$root"
xvfb_pid=
show_pid=

# Processes whose root directory is the new root.
processes_in_root() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid=${link#/proc/}
    pid=${pid%/root}
    [[ "$(readlink "$link" 2>/dev/null)" == "$root" ]] && echo "$pid"
  done
  return 0
}

mounts_under_root() {
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo |
    sort -r
}

# Ends what this script started, unmounts everything under the root (deepest
# first) and, unless --keep, removes the root; it never removes a root that
# still has something mounted in it.
cleanup() {
  local status=$?
  set +e
  [[ -n "$show_pid" ]] && kill "$show_pid" 2>/dev/null
  # Processes left running inside the root (started by this script's chroots).
  local pid
  for pid in $(processes_in_root); do
    echo "fresh-machine-check: ending process $pid left in the root:" \
      "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    kill -KILL "$pid" 2>/dev/null
  done
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  local point
  for point in $(mounts_under_root); do
    umount "$point" 2>/dev/null || umount -l "$point"
  done
  if [[ -n "$(mounts_under_root)" ]]; then
    echo "fresh-machine-check: still mounted under $root, left in place:" $(mounts_under_root) >&2
  elif ((keep)); then
    echo "fresh-machine-check: the root stays in $root" >&2
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

started=$SECONDS
step_started=$SECONDS
step() { step_started=$SECONDS; printf 'fresh-machine-check: %s ...\n' "$1"; }
step_done() { printf 'fresh-machine-check: %s (%d s)\n' "$1" $((SECONDS - step_started)); }
fail() {
  echo "fresh-machine-check: FAILED: $1" >&2
  if [[ -n "${2:-}" && -f "$2" ]]; then
    echo "---- last lines of $2" >&2
    tail -n 60 "$2" >&2
  fi
  exit 1
}

step "debootstrap bookworm (minbase) into $root"
if ! debootstrap --variant=minbase --cache-dir="$cache/archives" bookworm "$root" "$mirror" \
  >"$logs/debootstrap.log" 2>&1; then
  fail "debootstrap" "$logs/debootstrap.log"
fi
# The sources of a normal Debian 12 installation.
security=${mirror%/debian}/debian-security
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
step_done "debootstrap done"
chmod 755 "$root"

mkdir -p "$root/proc" "$root/sys" "$root/dev" "$root/var/cache/apt/archives"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"

# The committed tree, as a clone would have it (no build directories).
mkdir "$root/root/oxlin"
git -C "$repo" archive --format=tar HEAD | tar -x -C "$root/root/oxlin"

# Certificate authorities that this machine's own network needs (one that
# inspects TLS, as some sandboxes and company networks do) are handed to the
# root's Node.js for npm; they are the network's, not the project's set-up,
# and a machine without them needs none.
extra_ca=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  cat /usr/local/share/ca-certificates/*.crt >"$root/etc/host-network-ca.pem"
  extra_ca=(NODE_EXTRA_CA_CERTS=/etc/host-network-ca.pem)
fi

# Runs a command in the root, in /root/oxlin, with a login's plain environment.
in_root() {
  local environment=(HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb LANG=C.UTF-8
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "${extra_ca[@]}")
  local name
  for name in CMAKE_BUILD_PARALLEL_LEVEL OXLIN_TEST_JOBS CI; do
    [[ -n "${!name:-}" ]] && environment+=("$name=${!name}")
  done
  chroot "$root" /usr/bin/env -i "${environment[@]}" "$@"
}

# 1. ./run, its set-up and build, then the show in a window on this machine's
# X server (its socket is shared into the root for this step only).
step "./run in the root (set-up, build, a few seconds of the show, Escape)"
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$logs/xvfb-display" \
  >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$logs/xvfb-display" ]] && break
  sleep 0.1
done
display=:$(tr -d '\n' <"$logs/xvfb-display")
[[ "$display" != ":" ]] || fail "the X server did not start" "$logs/xvfb.log"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

in_root /usr/bin/env DISPLAY="$display" SDL_AUDIODRIVER=dummy bash -c 'cd /root/oxlin && exec ./run' \
  </dev/null >"$logs/run.log" 2>&1 &
show_pid=$!
# Set-up and build first: wait for the show's window while ./run is alive.
window=
deadline=$((SECONDS + 1800))
while [[ -z "$window" ]] && kill -0 "$show_pid" 2>/dev/null && ((SECONDS < deadline)); do
  sleep 1
  window=$(DISPLAY=$display xdotool search --onlyvisible --name '^oxlin$' 2>/dev/null | head -n 1) || true
done
[[ -n "$window" ]] || fail "./run showed no window" "$logs/run.log"
step_done "the show's window is up"
sleep 5
DISPLAY=$display xdotool key --window "$window" Escape
status=
for _ in $(seq 300); do
  if ! kill -0 "$show_pid" 2>/dev/null; then
    wait "$show_pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
[[ -n "$status" ]] || fail "the show did not end within 30 s of Escape" "$logs/run.log"
show_pid=
((status == 0)) || fail "./run ended with status $status" "$logs/run.log"
left=$(find "$root/tmp" "$root/var/tmp" -maxdepth 1 -name 'oxlin-*' 2>/dev/null)
[[ -z "$left" ]] || fail "the show left temporary files behind: $left"
left=$(processes_in_root)
[[ -z "$left" ]] || fail "processes still running in the root after the show: $(echo $left)"
umount "$root/tmp/.X11-unix"
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
step_done "./run: the show played and ended by Escape with status 0, no file or process left"

# 2. ./test: installs the test packages itself, builds and runs everything.
step "./test in the root"
if ! in_root bash -c 'cd /root/oxlin && exec ./test' </dev/null >"$logs/test.log" 2>&1; then
  fail "./test" "$logs/test.log"
fi
step_done "./test passed"
grep -E '^(== |test: [0-9]+ passed)' "$logs/test.log" | sed 's/^/  in the root: /' || true

printf 'fresh-machine-check: all steps passed in %d s (logs in %s)\n' $((SECONDS - started)) "$logs"
