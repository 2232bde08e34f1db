#!/usr/bin/env bash
# Writes src/first_screen_order.txt: the functions the program runs from its start to its
# first complete EDIT screen (and on to its end by F10), for the linker to lay them out
# together (src/CMakeLists.txt); sorted by name, so that a new list differs from the old
# only where start-up changed. Taken with valgrind's
# callgrind from a run of build/bench/brantok on the stock list of 3000 parts in an
# 80 x 25 pty; run it again after changes to what start-up does.
#
#     bench/first_screen_order.sh     (after building build/bench, see bench/README.md)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BRANTOK_BENCH_BUILD:-build/bench}")
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_inputs" "$work" 3000
"$build/bench/launcher" --dir "$work" --env TERM=xterm-256color --env LANG=C.UTF-8 --env BRANTOK_COLORS=ansi \
    --env BRANTOK_PRINTER= --marker '3000:1501' --keys '\e[21~' -- \
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/profile" "$build/brantok" >/dev/null
# callgrind names each function once, at its first mention ("fn=(12) name", or cfn= for
# a call).
python3 - "$work/profile" >src/first_screen_order.txt <<'EOF'
import re, sys
seen = []
for line in open(sys.argv[1]):
    m = re.match(r"c?fn=\(\d+\) (\S+)$", line.rstrip("\n"))
    if m:
        name = re.sub(r"'\d+$", "", m.group(1))
        if not name.startswith("0x"):
            seen.append(name)
print("\n".join(sorted(set(seen))))
EOF
wc -l src/first_screen_order.txt
