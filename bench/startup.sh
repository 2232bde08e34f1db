#!/usr/bin/env bash
# Start-up side by side: brantok, `less` and (where installed) `vim -u NONE`, each a
# whole process in a fresh 80 x 25 pseudo-terminal (TERM=xterm-256color, UTF-8), started
# by the C launcher (bench/launcher.c: nothing between its fork and the program) and timed
# from just before the fork to the last bytes of the program's first complete screen.
# The programs take turns round by round, so that each round compares them under the
# same load; the figures are the medians of the per-round ratios to `less`.
#
#     bench/startup.sh [ROUNDS]       (after building build/bench, see bench/README.md)
#
# brantok opens the stock list of 3000 parts (345,000 bytes, PARTFILE.DB in the directory
# it starts in) with BRANTOK_COLORS=ansi (16 colours), and again with 256 colours and
# 24-bit colour, and the first 300 and 1000 parts of it; `less` and `vim` open a
# 345,000-byte text file of the same parts.
# BRANTOK_BENCH_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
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

# One run of a program: its name, then the launcher's line (wall, CPU, peak memory, bytes).
run() {
    local name=$1
    shift
    printf '%s ' "$name" >>"$results"
    "$launcher" "${common[@]}" "$@" >>"$results"
}

# brantok's first complete EDIT screen is one picture ending with the status row's
# counter (the parts, the highlight on the middle one) and the cursor hidden.
brantok() {
    local parts=$1 colours=$2 counter
    counter=$(printf '%04d:%04d' "$parts" $((parts / 2 + 1)))
    local colourterm=()
    [ "$colours" = rgb ] && colourterm=(--env COLORTERM=truecolor)
    run "brantok-$parts-$colours" --dir "$inputs/$parts" "${colourterm[@]}" --env "BRANTOK_COLORS=$colours" \
        --env BRANTOK_PRINTER= --marker "$counter" --marker '\e[?25l' --keys '\e[21~' -- "$build/brantok"
}

round() {
    brantok 3000 ansi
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

python3 - "$results" "$rounds" <<'EOF'
import statistics, sys

rounds, current = [], None
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == "round":
        current = {}
        rounds.append(current)
    else:
        current[f[0]] = tuple(int(x) for x in f[1:5])

def median(values):
    return statistics.median(values) if values else float("nan")

names = [n for n in rounds[0]]
print(f"{len(rounds)} rounds, 80 x 25 pty, TERM=xterm-256color; medians, and the medians of "
      "the per-round ratios to less")
print()
print("| program | wall | CPU | VmHWM | first screen | wall / less | CPU / less | VmHWM / less |")
print("|---|---|---|---|---|---|---|---|")
for name in names:
    got = [r[name] for r in rounds if name in r and "less" in r]
    wall = median([g[0] for g in got]) / 1000
    cpu = median([g[1] for g in got]) / 1000
    hwm = median([g[2] for g in got])
    size = median([g[3] for g in got])
    ratios = [median([r[name][i] / r["less"][i] for r in rounds if name in r and "less" in r])
              for i in range(3)]
    print(f"| {name} | {wall:.2f} ms | {cpu:.2f} ms | {hwm:,.0f} KB | {size:,.0f} bytes | "
          f"{ratios[0]:.2f} | {ratios[1]:.2f} | {ratios[2]:.2f} |")
EOF
