#!/usr/bin/env bash
# The whole show on the virtual clock, in times real time: the wasm build
# under node beside the native build at its best processor level and at the
# plain one, interleaved in the same run (best of ROUNDS, default 3). Needs
# the `web` preset and a native preset's oxlin-show-trace (NATIVE, default
# build/dev). Pin it to a core for steadier figures:
#   taskset -c 2 bench/web/show_speed.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
native=${NATIVE:-build/dev}/oxlin-show-trace
rounds=${ROUNDS:-3}
node_flags=()
if node --no-experimental-fetch -e 0 2>/dev/null; then node_flags+=(--no-experimental-fetch); fi

speed() { "$@" --speed 2>&1 >/dev/null | sed -n 's/.*: \([0-9.]*\)x real time/\1/p'; }
best() { printf '%s\n' "$@" | sort -g | tail -1; }

wasm=() portable=() fastest=()
for ((i = 0; i < rounds; ++i)); do
  wasm+=("$(speed node "${node_flags[@]}" build/web/oxlin-show-trace.js)")
  fastest+=("$(speed "$native")")
  portable+=("$(OXLIN_CPU_LEVEL=plain speed "$native")")
done
echo "whole show on the virtual clock, best of $rounds (x real time):"
echo "  wasm (SIMD128) under node $(node --version): $(best "${wasm[@]}")"
echo "  native, best processor level:      $(best "${fastest[@]}")"
echo "  native, plain loops:               $(best "${portable[@]}")"
