#!/usr/bin/env bash
# Replays a fuzz target's saved corpus, then fuzzes it for a bounded time.
#   scripts/fuzz.sh TARGET CORPUS-DIR SECONDS
# New inputs that grow coverage are kept in a scratch copy, not in the corpus; a crasher
# is written as crash-* in the current directory: add it to the corpus as a regression case.
set -euo pipefail
target="$1" corpus="$2" seconds="${3:-20}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$target" -runs=0 "$corpus"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$corpus"/. "$scratch"/ 2>/dev/null || true
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 "$scratch"
