#!/usr/bin/env bash
# --import of the stock list of 3000 parts into an empty database, against sqlite3's
# `.import --csv` of the same CSV into a new database, both whole processes on the
# machine's disk (a directory under build/bench unless BRANTOK_BENCH_DIR names another;
# not a memory file system), each with its own commits to disk. They take turns round by
# round; the figures are medians, and the medians of the per-round ratios to sqlite3, of
# the wall time (start to the end of the process) and the peak memory (ru_maxrss), both
# taken by bench/measure.c.
#
#     bench/import.sh [ROUNDS]        (after building build/bench, see bench/README.md)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BRANTOK_BENCH_BUILD:-build/bench}")
rounds=${1:-30}
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed (apt-get install sqlite3)" >&2; exit 1; }
base=${BRANTOK_BENCH_DIR:-$build}
work=$(mktemp -d "$base/import.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/bench/make_inputs" "$work/stock" 3000
"$build/brantok" --export "$work/stock/PARTFILE.DB" >"$work/parts.csv"

python3 - "$build/brantok" "$build/bench/measure" "$work" "$rounds" <<'EOF'
import os, shutil, statistics, subprocess, sys

brantok, measure, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
csv = os.path.join(work, "parts.csv")

def run(argv, cwd):
    """Wall time (ms) and peak memory (KB) of one whole process, from bench/measure."""
    out = subprocess.run([measure, "--dir", cwd, "--"] + argv, check=True, capture_output=True, text=True).stdout
    wall, hwm = out.split()
    return int(wall) / 1000, int(hwm)

def fresh(name):
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d

sqlite = shutil.which("sqlite3")
results = {"brantok": [], "sqlite3": []}
for r in range(rounds + 1):   # the first round warms up
    got = {
        "brantok": run([brantok, "--import", csv, "NEW.DB"], fresh("b")),
        "sqlite3": run([sqlite, "new.db", ".import --csv " + csv + " parts"], fresh("s")),
    }
    if r > 0:
        for k, v in got.items():
            results[k].append(v)

size = os.path.getsize(csv)
print(f"{rounds} rounds, the CSV of 3000 parts ({size:,} bytes) into an empty database on the disk")
print()
print("| program | wall | peak memory | wall / sqlite3 | memory / sqlite3 |")
print("|---|---|---|---|---|")
for name, runs in results.items():
    wall = statistics.median(w for w, _ in runs)
    hwm = statistics.median(m for _, m in runs)
    rw = statistics.median(a[0] / b[0] for a, b in zip(runs, results["sqlite3"]))
    rm = statistics.median(a[1] / b[1] for a, b in zip(runs, results["sqlite3"]))
    print(f"| {name} | {wall:.1f} ms | {hwm:,.0f} KB | {rw:.2f} | {rm:.2f} |")
EOF
