#!/usr/bin/env bash
# Start-up to the first complete screen, each whole process in an 80 x 25 pseudo-terminal
# (bench/startup_pty.py): the pty's own floor (a program that prints one line), the
# pager `less` opening a 345,000-byte text file, and brantok opening the 3000-part
# stock list (345,000 bytes) with 16 colours and with 24-bit colour.
#
#     bench/startup.sh [RUNS]        (after building build/bench, see bench/README.md)
#
# BRANTOK_BENCH_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BRANTOK_BENCH_BUILD:-build/bench}")
runs=${1:-50}
pty_bench=$(realpath bench/startup_pty.py)
command -v less >/dev/null || { echo "less is not installed (apt-get install less)" >&2; exit 1; }

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
"$build/bench/make_inputs" "$inputs"
cd "$inputs"

# The floor: fork, exec and one line through the pty.
python3 "$pty_bench" --runs "$runs" --label "echo (the pty's floor)" \
    --marker "FIRST SCREEN" -- /bin/echo "FIRST SCREEN"

# less: its first screenful ends with line 24 of the file and the prompt naming the file.
python3 "$pty_bench" --runs "$runs" --label "less parts.txt (345,000 bytes)" \
    --env LESS= --env LESSOPEN= --env LESSCLOSE= --env LESSHISTFILE=- \
    --marker "00024 PN-" --marker "parts.txt" --keys "q" -- less parts.txt

# brantok: the first full EDIT screen ends with the counter on the status row
# (3000 parts, the highlight on the middle one) and the cursor hidden.
for colours in 16 24-bit; do
    if [ "$colours" = 24-bit ]; then colourterm=truecolor; else colourterm=; fi
    python3 "$pty_bench" --runs "$runs" --label "brantok PARTFILE.DB (3000 parts, $colours colours)" \
        --env "COLORTERM=$colourterm" --env BRANTOK_PRINTER= \
        --marker "3000:1501" --marker '\x1b[?25l' --keys '\x1b[21~' -- "$build/brantok"
done
