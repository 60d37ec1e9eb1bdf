#!/usr/bin/env bash
# The README's package table lists exactly the packages that
# scripts/install-deps.sh installs, each set with its option.
set -uo pipefail
source_dir=$1
readme=$source_dir/README.md
script=$source_dir/scripts/install-deps.sh

# Packages of the table rows whose third column holds `all` or the option.
table_packages() {
  local option=$1
  awk -F'|' -v option="$option" '
    /^## Packages/ { inside = 1; next }
    /^## / { inside = 0 }
    inside && NF >= 5 && $2 !~ /Package|---/ {
      with = $4
      if (with ~ /(^| )all( |$)/ || (option != "" && index(with, "`" option "`") > 0)) {
        n = split($2, names, ",")
        for (i = 1; i <= n; ++i) { gsub(/[ `]/, "", names[i]); print names[i] }
      }
    }' "$readme" | sort -u
}

failures=0
for option in "" --bench --test --fresh-check; do
  expected=$(bash "$script" --list $option)
  listed=$(table_packages "$option")
  if [[ "$expected" != "$listed" ]]; then
    echo "FAIL the README's table for '${option:-./run}' differs from install-deps.sh" \
      "(< script, > README):" >&2
    diff <(echo "$expected") <(echo "$listed") >&2
    failures=$((failures + 1))
  else
    echo "ok   ${option:-./run}: $(wc -l <<<"$expected") packages"
  fi
done
exit $((failures > 0))
