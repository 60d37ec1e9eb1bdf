#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file in its place, the
# installed programs run (--version, one second of the show to PNG frames),
# the manual pages cover every option the programs list, and the desktop
# entry is valid and names the installed program and icon.
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/oxlin-install-test.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
  cat "$prefix/install.log" >&2
  echo "FAIL cmake --install" >&2
  exit 1
fi

for file in bin/oxlin bin/oxlin-capture share/man/man6/oxlin.6 share/man/man1/oxlin-capture.1 \
  share/applications/oxlin.desktop share/icons/hicolor/128x128/apps/oxlin.png \
  share/doc/oxlin/README.md share/doc/oxlin/docs/architecture.md; do
  [[ -s "$prefix/$file" ]] || fail "not installed: $file"
done
for program in oxlin oxlin-capture; do
  [[ -x "$prefix/bin/$program" ]] || fail "not executable: bin/$program"
done

# The installed capture tool, away from the build tree.
capture=$prefix/bin/oxlin-capture
got=$("$capture" --version 2>&1)
[[ "$got" == "oxlin-capture $version" ]] || fail "oxlin-capture --version printed '$got'"
mkdir "$prefix/frames"
if (cd "$prefix" && "$capture" --seconds 1 --scale 1 frames/ >capture.log 2>&1); then
  frames=$(find "$prefix/frames" -name 'frame-*.png' | wc -l)
  ((frames == 50)) || fail "one second at 50 fps gave $frames frames"
  [[ -s "$prefix/frames/audio.wav" ]] || fail "no audio.wav"
else
  cat "$prefix/capture.log" >&2
  fail "oxlin-capture --seconds 1 failed"
fi

# The installed show answers --version without opening anything.
got=$("$prefix/bin/oxlin" --version 2>&1)
[[ "$got" == "oxlin $version" ]] || fail "oxlin --version printed '$got'"

# Every option that --help lists has its entry in the manual page.
check_page() {
  local program=$1 page=$2 option
  for option in $("$prefix/bin/$program" --help | grep -oE '^  --[a-z-]+' | tr -d ' '); do
    grep -qF -- "${option//-/\\-}" "$prefix/$page" || fail "$page does not describe $option"
  done
}
check_page oxlin-capture share/man/man1/oxlin-capture.1
check_page oxlin share/man/man6/oxlin.6
for page in share/man/man6/oxlin.6 share/man/man1/oxlin-capture.1; do
  grep -q "oxlin $version" "$prefix/$page" || fail "$page does not carry version $version"
done

desktop=$prefix/share/applications/oxlin.desktop
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate not installed, the entry is checked by its keys only"
fi
for key in 'Exec=oxlin' 'Icon=oxlin' 'Terminal=false' 'Type=Application'; do
  grep -qx "$key" "$desktop" || fail "the desktop entry lacks $key"
done
grep -q '^Categories=.\+;$' "$desktop" || fail "the desktop entry has no Categories"

if ((failures == 0)); then
  echo "install: all files in place, the installed programs run"
fi
exit $((failures > 0))
