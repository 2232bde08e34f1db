#!/usr/bin/env bash
# Peak memory of --history: a journal of 300,000 lines (some 20 MB, 3000 parts with 100
# lines each) shown for one part, and for all of it, as whole processes of the real
# program. The figure is the process's VmHWM (its peak resident memory), as GNU time
# reports it for its child.
#
#     bench/history_memory.sh        (after building build/bench, see bench/README.md)
#
# BRANTOK_BENCH_BUILD names another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${BRANTOK_BENCH_BUILD:-build/bench}")
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install time)" >&2; exit 1; }
[ -x "$build/brantok" ] || { echo "$build/brantok is missing: build build/bench first (bench/README.md)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$build/brantok" <<'PY'
import os, subprocess, sys
work, program = sys.argv[1], sys.argv[2]
open(os.path.join(work, "PARTFILE.DB"), "wb").close()
with open(os.path.join(work, "PARTFILE.JNL"), "w", newline="") as j:
    j.write("time,user,action,part,field,old,new\r\n")
    for n in range(300000):
        part = "PART-%04d" % (n % 3000)
        j.write("2026-12-22T10:%02d:%02d+01:00,clerk%d,change,%s,Qty,%d,%d\r\n"
                % (n // 60 % 60, n % 60, n % 7, part, n % 977, n % 983))
size = os.path.getsize(os.path.join(work, "PARTFILE.JNL"))
def peak(args):
    # GNU time's own figure for its child (the peak resident size, VmHWM): an upper
    # bound, as it counts time's own few pages from before the program replaced them.
    run = subprocess.run(["/usr/bin/time", "-f", "%M", program, "--history", "PARTFILE"] + args, cwd=work,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    return int(run.stderr.split()[-1]), 0
one, _ = peak(["part-0042"])
print("journal: 300,000 lines, %.1f MB" % (size / 1e6))
print("--history of one part (100 lines): VmHWM %d KB" % one)
whole, _ = peak([])
print("--history of the whole journal: VmHWM %d KB" % whole)
PY
