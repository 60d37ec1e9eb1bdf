#!/usr/bin/env bash
# The browser build's tests: builds the `web` preset, then the whole show in
# node (wasm) frame for frame against the native build, then the page in
# headless Chromium. Needs the `dev` preset's oxlin-show-trace and
# oxlin-capture built. A missing tool skips these tests with a message, except
# in CI (CI set), where it is a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
command -v node >/dev/null || missing+=("node (Debian package nodejs)")
[[ -x "${OXLIN_CHROMIUM:-/usr/bin/chromium}" ]] || missing+=("chromium")
[[ -d tests/web/node_modules/playwright-core ]] || missing+=("playwright-core (npm ci --prefix tests/web)")
command -v em++ >/dev/null || missing+=("em++ (Debian package emscripten)")
if ((${#missing[@]} > 0)); then
  echo "web tests: missing ${missing[*]}" >&2
  if [[ -n "${CI:-}" ]]; then
    echo "web tests: failing, because CI must run them" >&2
    exit 1
  fi
  echo "web tests: SKIPPED" >&2
  exit 0
fi

mkdir -p build/logs
echo "web tests: building the web preset (log build/logs/web-build.log)" >&2
if ! { cmake --preset web && cmake --build --preset web; } >build/logs/web-build.log 2>&1; then
  tail -n 40 build/logs/web-build.log >&2
  echo "FAIL the web build" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/oxlin-web-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Node 20 and later would fetch the .wasm instead of reading the file.
node_flags=()
if node --no-experimental-fetch -e 0 2>/dev/null; then node_flags+=(--no-experimental-fetch); fi

echo "web tests: the whole show in node against the native build, frame by frame" >&2
build/dev/oxlin-show-trace >"$work/native.txt"
node "${node_flags[@]}" build/web/oxlin-show-trace.js >"$work/wasm.txt"
if ! cmp -s "$work/native.txt" "$work/wasm.txt"; then
  echo "FAIL the wasm build's show differs from the native build's; first difference (time, picture, audio, frames):" >&2
  diff "$work/native.txt" "$work/wasm.txt" | head -4 >&2
  exit 1
fi
boundaries=$(grep -vc '^exit' "$work/native.txt")
if ((boundaries < 6000)) || ! tail -1 "$work/native.txt" | grep -q '^exit 0 '; then
  echo "FAIL the show did not run to its end ($boundaries frame boundaries)" >&2
  exit 1
fi
echo "PASS wasm and native alike at all $boundaries frame boundaries" >&2

echo "web tests: the page in headless Chromium" >&2
node tests/web/page_test.js build/web/site build/dev/oxlin-capture
