#!/usr/bin/env bash
# Start-up side by side: the floor (bench/floor.c), brantok, `less` and (where installed)
# `vim -u NONE`, each a whole process in a fresh 80 x 25 pseudo-terminal
# (TERM=xterm-256color, UTF-8), started by the C launcher (bench/launcher.c: nothing
# between its fork and the program) and timed from just before the fork to the last bytes
# of the program's first complete screen. The programs take turns round by round, so that
# each round compares them under the same load; the figures are the medians of the
# per-round ratios to the floor.
#
# The floor is the least any program can do for brantok's first screen: open the same
# database, read all of it, write brantok's first picture byte for byte (taken here from
# a run of brantok and compiled in), wait for a key. It is built here, fully static, with
# the C compiler (CC, else cc).
#
#     bench/startup.sh [ROUNDS]       (after building build/bench, see bench/README.md)
#
# brantok opens the stock list of 3000 parts (345,000 bytes, PARTFILE.DB in the directory
# it starts in) with BRANTOK_COLORS=ansi (16 colours), and again with 256 colours and
# 24-bit colour, and the first 300 and 1000 parts of it; `less` and `vim` open a
# 345,000-byte text file of the same parts. Below the table: the CPU of the end (from the
# key that ends the program to its exit) above the floor's own end, and brantok's
# start-up CPU per 1000 parts (3000 parts against 300, per round), and the CPU of the first key's
# answer (Down, then F10: the end's CPU above F10's alone).
# BRANTOK_BENCH_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=$(realpath "${BRANTOK_BENCH_BUILD:-build/bench}")
rounds=${1:-50}
launcher="$build/bench/launcher"
for tool in "$launcher" "$build/bench/make_inputs" "$build/brantok"; do
    [ -x "$tool" ] || { echo "$tool is missing: build build/bench first (bench/README.md)" >&2; exit 1; }
done
command -v less >/dev/null || { echo "less is not installed (apt-get install less)" >&2; exit 1; }
vim=$(command -v vim || true)

inputs=$(mktemp -d)
results=$(mktemp)
trap 'rm -rf "$inputs" "$results"' EXIT
for parts in 300 1000 3000; do "$build/bench/make_inputs" "$inputs/$parts" "$parts"; done
cd "$inputs/3000"

common=(--size 80x25 --env TERM=xterm-256color --env LANG=C.UTF-8 --env LC_ALL --env COLORTERM)
f10='\e[21~'

# One run of a program: its name, then the launcher's line (wall, CPU, peak memory, bytes,
# CPU of the end).
run() {
    local name=$1
    shift
    printf '%s ' "$name" >>"$results"
    "$launcher" "${common[@]}" "$@" >>"$results"
}

# brantok's first complete EDIT screen is one picture ending with the status row's
# counter (the parts, the highlight on the middle one) and the cursor hidden.
brantok_markers() {
    local parts=$1
    printf '%s\n' --marker "$(printf '%04d:%04d' "$parts" $((parts / 2 + 1)))" --marker '\e[?25l'
}
# brantok PARTS COLOURS [NAME KEYS]: ended by F10, or by the keys given (under another name).
brantok() {
    local parts=$1 colours=$2
    local name=${3:-brantok-$parts-$colours} keys=${4:-$f10}
    local colourterm=() markers
    [ "$colours" = rgb ] && colourterm=(--env COLORTERM=truecolor)
    mapfile -t markers < <(brantok_markers "$parts")
    run "$name" --dir "$inputs/$parts" "${colourterm[@]}" --env "BRANTOK_COLORS=$colours" \
        --env BRANTOK_PRINTER= "${markers[@]}" --keys "$keys" -- "$build/brantok"
}

# The floor's picture: brantok's first screen at 3000 parts and 16 colours, as received.
mapfile -t floor_markers < <(brantok_markers 3000)
line=$("$launcher" "${common[@]}" --env BRANTOK_COLORS=ansi --env BRANTOK_PRINTER= "${floor_markers[@]}" \
    --keys "$f10" --dump "$inputs/screen.bin" -- "$build/brantok")
python3 - "$inputs/screen.bin" "$(echo "$line" | cut -d' ' -f4)" >"$inputs/bench_picture.h" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()[: int(sys.argv[2])]
print("static const unsigned char picture[%d] = {" % len(data))
for i in range(0, len(data), 24):
    print("    " + ", ".join(str(b) for b in data[i : i + 24]) + ",")
print("};")
EOF
"${CC:-cc}" -O2 -static -I"$inputs" -o "$inputs/floor" "$source/bench/floor.c"

round() {
    run floor "${floor_markers[@]}" --keys "$f10" -- "$inputs/floor"
    brantok 3000 ansi
    # The first key (Down) and then F10: its answer is the end's CPU above F10's alone. The
    # first screen sorted only the middle of the index; the first key that acts sorts the rest.
    brantok 3000 ansi brantok-3000-down '\e[B'"$f10"
    # less: line 24 of the file, the last of its first screenful, then the prompt.
    run less --env LESS --env LESSOPEN --env LESSCLOSE --env LESSHISTFILE=- \
        --marker '00024 PN-' --marker 'parts.txt' --keys 'q' -- less parts.txt
    if [ -n "$vim" ]; then
        # vim: the file's message, the text down to line 24, then the cursor shown.
        run vim --marker '00024 PN' --marker '\e[?25h' --keys '\e:q!\r' -- "$vim" -u NONE -i NONE -n parts.txt
    fi
    brantok 3000 256
    brantok 3000 rgb
    brantok 300 ansi
    brantok 1000 ansi
}

round >/dev/null   # warm-up, not counted
: >"$results"
for ((r = 1; r <= rounds; ++r)); do
    printf 'round %d\n' "$r" >>"$results"
    round
done

python3 - "$results" <<'EOF'
import statistics, sys

rounds, current = [], None
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "round":
        current = {}
        rounds.append(current)
    else:
        current[f[0]] = tuple(int(x) for x in f[1:6])

def median(values):
    return statistics.median(values) if values else float("nan")

def ratio(name, base, i):
    return median([r[name][i] / r[base][i] for r in rounds if name in r and base in r])

names = [n for n in rounds[0]]
print(f"{len(rounds)} rounds, 80 x 25 pty, TERM=xterm-256color; medians, and the medians of "
      "the per-round ratios to the floor (and of brantok-3000-ansi to less and vim)")
print()
print("| program | wall | CPU | VmHWM | first screen | end CPU | wall / floor | CPU / floor | VmHWM / floor |")
print("|---|---|---|---|---|---|---|---|---|")
for name in names:
    got = [r[name] for r in rounds if name in r]
    wall, cpu = (median([g[i] for g in got]) / 1000 for i in (0, 1))
    hwm, size = (median([g[i] for g in got]) for i in (2, 3))
    end = median([g[4] for g in got]) / 1000
    ratios = [ratio(name, "floor", i) for i in range(3)]
    print(f"| {name} | {wall:.2f} ms | {cpu:.2f} ms | {hwm:,.0f} KB | {size:,.0f} bytes | {end:.2f} ms | "
          f"{ratios[0]:.2f} | {ratios[1]:.2f} | {ratios[2]:.2f} |")
print()
for other in ("less", "vim"):
    if other in names:
        r = [ratio("brantok-3000-ansi", other, i) for i in range(3)]
        print(f"brantok-3000-ansi / {other}: {r[0]:.2f} wall, {r[1]:.2f} CPU, {r[2]:.2f} VmHWM")
above = median([r["brantok-3000-ansi"][4] - r["floor"][4] for r in rounds]) / 1000
print(f"end CPU above the floor's (brantok-3000-ansi, per round): {above:.3f} ms")
first = median([r["brantok-3000-down"][4] - r["brantok-3000-ansi"][4] for r in rounds]) / 1000
print(f"the first key's answer (Down, the rest of the index sorted then; brantok-3000-down's end above "
      f"brantok-3000-ansi's, per round): {first:.3f} ms CPU")
per1000 = median([(r["brantok-3000-ansi"][1] - r["brantok-300-ansi"][1]) / 2.7 for r in rounds])
print(f"start-up CPU per 1000 parts ((3000 - 300 parts) / 2.7, per round): {per1000:.0f} us")
EOF
