#!/usr/bin/env bash
# scripts/install-deps.sh while another package manager holds apt's lock: it
# waits and retries, gives up after OXLIN_APT_LOCK_WAIT seconds, and does not
# wait on other apt failures. apt-get, dpkg-query and sudo are stand-ins on
# PATH, so nothing is installed.
set -uo pipefail
script="$1/scripts/install-deps.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Every package counts as missing.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
# Fails with apt's lock error for the first $LOCKED_CALLS calls of each
# step (update, install), or with another error when $OTHER_ERROR is set;
# records every call.
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "$*" >>"$CALLS"
count=$(grep -c "^$1" "$CALLS")
if [ -n "${OTHER_ERROR:-}" ]; then
  echo "E: Unable to locate package $OTHER_ERROR" >&2
  exit 100
fi
if [ "$count" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
FAKE
chmod +x "$work/bin/"*

failures=0
# check NAME LOCKED_CALLS LOCK_WAIT OTHER_ERROR EXPECTED_STATUS EXPECTED_CALLS WAIT_MESSAGES STDERR_PATTERN
check() {
  local name=$1 locked=$2 wait=$3 other=$4 status=$5 calls=$6 waits=$7 pattern=$8
  : >"$work/calls"
  PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED_CALLS="$locked" OTHER_ERROR="$other" \
    OXLIN_APT_LOCK_WAIT="$wait" bash "$script" >"$work/out" 2>"$work/err"
  local got=$?
  local got_calls got_waits
  got_calls=$(wc -l <"$work/calls")
  got_waits=$(grep -c "waiting up to" "$work/err")
  if [[ $got != "$status" || $got_calls != "$calls" || $got_waits != "$waits" ]] ||
     ! grep -q -- "$pattern" "$work/err"; then
    echo "FAIL $name: status $got (want $status), apt-get calls $got_calls (want $calls)," \
      "waiting lines $got_waits (want $waits), stderr:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# name                         locked wait other     status calls waits stderr
check "lock free"                   0   10 ""          0      2     0 "Installing:"
check "lock released after 2 s"     2   10 ""          0      6     2 "held by process 4242"
check "lock never released"        99    2 ""          1      3     1 "still holds the lock after 2 s"
check "other apt failure"           0   10 "nosuch"    1      1     0 "Unable to locate package nosuch"
exit $((failures > 0))
