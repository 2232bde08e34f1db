#!/usr/bin/env bash
# Replays a fuzz target's saved corpus, then fuzzes it for a bounded time.
#
#   scripts/fuzz.sh TARGET CORPUS-DIR [SECONDS] [libFuzzer options...]
#
# The targets are built by clang with libFuzzer (scripts/test.sh does it, into build/fuzz):
#   cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
#         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRANTOK_FUZZ=ON -DBRANTOK_TESTS=OFF
#   cmake --build build/fuzz
# The test run (ctest) calls this with 0 seconds (the replay alone); `scripts/test.sh -L
# fuzzing` calls it for 20 seconds a target. A long run, several processes
# at once, its new inputs kept in a work directory:
#   BRANTOK_FUZZ_WORK=/tmp/keys-work scripts/fuzz.sh build/fuzz/fuzz/keys_fuzz \
#       fuzz/corpus/keys_fuzz 900 -jobs=4 -workers=4
# (the same with database_fuzz). A crasher is written as crash-* (a hang as timeout-*)
# in the current directory; reproduce it with `TARGET crash-...` (BRANTOK_FUZZ_TRACE=1
# shows every screen a key is read on), fix the program, and keep the file in the corpus
# under a name that says what it caught. To take the new inputs into the corpus, cut down
# to the few dozen that reach most of the program:
#   python3 fuzz/minimise.py build/fuzz/fuzz/keys_fuzz fuzz/corpus/keys_fuzz /tmp/keys-work
# fuzz/seeds.py writes the hand-made seeds (seed-*) and fuzz/keys_fuzz.dict, the key
# dictionary; fuzz/TARGET.dict, when there is one, is passed to the target.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
target="$(realpath "$1")" corpus="$(realpath "$2")" seconds="${3:-20}"
shift $(( $# < 3 ? $# : 3 ))
name="$(basename "$target")"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

options=(-timeout=10 -rss_limit_mb=4096 -artifact_prefix="$PWD/" -print_final_stats=1)
case "$name" in
    keys_fuzz) options+=(-max_len=600 -len_control=20) ;;
    database_fuzz) options+=(-max_len=4096) ;;
esac
[ -f "$here/fuzz/$name.dict" ] && options+=(-dict="$here/fuzz/$name.dict")

# Every saved input once, each on its own: a crasher kept as a regression case fails here.
files=("$corpus"/*)
if [ -e "${files[0]}" ]; then
    "$target" "${options[@]}" "${files[@]}"
fi

# Then fuzzing from the corpus, unless SECONDS is 0; new inputs go to a scratch copy,
# never into the corpus.
[ "$seconds" != 0 ] || exit 0
if [ -n "${BRANTOK_FUZZ_WORK:-}" ]; then
    work="$BRANTOK_FUZZ_WORK"
    mkdir -p "$work"
else
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
fi
"$target" "${options[@]}" -max_total_time="$seconds" "$@" "$work" "$corpus"
