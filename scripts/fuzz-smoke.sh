#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`, clang) and runs the MOD
# loader's fuzzer for a short while from the sound tests' modules.
#   scripts/fuzz-smoke.sh            # about 25 s
#   scripts/fuzz-smoke.sh 3600 8     # an hour on 8 workers
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-25}"
workers="${2:-1}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_mod_loader make_fuzz_corpus
corpus=build/fuzz/corpus/mod_loader
mkdir -p "$corpus"
build/fuzz/fuzz/make_fuzz_corpus "$corpus"
mkdir -p build/fuzz/artifacts
options=(-artifact_prefix=build/fuzz/artifacts/ -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1)
if ((workers > 1)); then
  # Independent workers sharing the corpus; their logs go beside it.
  options+=(-jobs="$workers" -workers="$workers")
  cd build/fuzz
  corpus=corpus/mod_loader
  options[0]=-artifact_prefix=artifacts/
  exec fuzz/fuzz_mod_loader "${options[@]}" "$corpus"
fi
build/fuzz/fuzz/fuzz_mod_loader "${options[@]}" "$corpus"
