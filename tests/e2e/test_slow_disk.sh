#!/usr/bin/env bash
# Slow storage (a network disk), stood in for by strace holding every read, or every
# positioned write, for 0.3 s: the screen shows what has been done before each step that
# waits. The load's count stands at the records really read while the next block is read
# and shows its last figure; the box is gone while the first page's rows are read;
# "Creating the Print File ..." shows while a report is written; CleanUp's retained count
# stands at the records the copy really holds while the next block is written.
source "$(dirname "$0")/lib.sh" "$1"
command -v strace >/dev/null || { echo "strace missing: the slow disk is not tried"; e2e_pass; }
HERE="$(cd "$(dirname "$0")" && pwd)"

# 1500 parts, every tenth marked deleted: three blocks of the load's read-ahead (569
# records each), and 1350 parts for CleanUp's copy (blocks of 570).
python3 - "$HERE" "$WORK/PARTFILE.DB" <<'PY' || fail "making the database"
import sys
sys.path.insert(0, sys.argv[1])
import partfile
out = bytearray()
for i in range(1500):
    out += partfile.record_bytes({"Part Number": "P%04d" % i, "Description": "PART %d" % i, "Qty": 5,
                                  "Last Modified": "<D>" if i % 10 == 0 else " 1-Mar-2026"})
open(sys.argv[2], "wb").write(out)
PY
E2E_ENV="BRANTOK_PRINTER=$WORK/printer.out"
E2E_ENV="BRANTOK_PRINTER=$WORK/printer.out"

# Runs the program with every call of one kind held back, its terminal writes and file
# steps logged in $WORK/trace.N: slow_run N SYSCALL
slow_run() {
    rm -f "$WORK/exit-code"
    t send-keys -t e2e "ASAN_OPTIONS=detect_leaks=0 strace -f -xx -s 1000000 -o \"$WORK/trace.$1\" -e trace=write,pread64,pwrite64 -e inject=$2:delay_enter=300000 \"$BRANTOK\"; echo \$? >\"$WORK/exit-code\"" Enter
}

# ---- Reads held back: the load, the first page, a report ------------------------------
e2e_shell
slow_run 1 pread64
e2e_wait "1500:" 30
e2e_keys F4
e2e_wait "Create Reports"
sleep 0.2
e2e_keys Enter
e2e_wait "Press any key to continue" 30
e2e_quit_from_reports
python3 - "$HERE" "$WORK/trace.1" <<'PY' || fail "the pictures of a slow load and report"
import sys
sys.path.insert(0, sys.argv[1])
from trace_pictures import steps, shows, last_picture_before
run = steps(sys.argv[2])
# The load reads three blocks; while each of the later two is read, the count stands at
# the records read before it, and its last figure is shown before the box closes.
reads = [i for i, (kind, size) in enumerate(run) if kind == "pread64" and size in (65435, 41630)][:3]
if len(reads) != 3:
    sys.exit("the load's three block reads not found")
for index, figure in ((reads[1], "569"), (reads[2], "1138")):
    if not shows(last_picture_before(run, index), "Initializing Database .... " + figure + " "):
        sys.exit("while a block was read the count did not stand at " + figure)
rows = [i for i, (kind, size) in enumerate(run) if i > reads[2] and kind == "pread64" and size == 115]
if not any(kind == "picture" and shows(p, "Initializing Database .... 1500")
           for kind, p in run[reads[2]:rows[0]]):
    sys.exit("the load's last figure, 1500, was never shown")
# The first page's rows are then read one by one: the box is gone before they are.
if shows(last_picture_before(run, rows[0]), "Initializing Database"):
    sys.exit("the closed box stayed on screen while the first page was read")
# A report: its window shows while the print file is written.
if not any(kind == "picture" and shows(p, "Creating the Print File ...") for kind, p in run):
    sys.exit("'Creating the Print File ...' was never shown")
PY

# ---- Positioned writes held back: CleanUp's copy --------------------------------------
slow_run 2 pwrite64
e2e_wait "1500:" 20
sleep 0.2
e2e_keys F3
e2e_wait "Press any key to continue" 30
expect_screen "Stock Records Retained : 1350"
expect_screen "Stock Records Removed  : 150"
e2e_keys Enter
e2e_wait_gone "Cleaning Up Database"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after the CleanUp"
expect_eq "$(e2e_records "$WORK/PARTFILE.DB")" 1350 "records after the CleanUp"
python3 - "$HERE" "$WORK/trace.2" <<'PY' || fail "the pictures of a slow CleanUp"
import re, sys
sys.path.insert(0, sys.argv[1])
from trace_pictures import steps, shows, last_picture_before
run = steps(sys.argv[2])
# The copy is written in three blocks; while each is written, the retained count stands
# at what the copy holds before it, and it never runs ahead of the copy.
writes = [i for i, (kind, size) in enumerate(run) if kind == "pwrite64" and size in (65550, 24150)]
if len(writes) != 3:
    sys.exit("the copy's three block writes not found")
for index, figure in zip(writes, ("0", "570", "1140")):
    if not shows(last_picture_before(run, index), "Stock Records Retained : " + figure + " "):
        sys.exit("while a block was written the retained count did not stand at " + figure)
figures = {m.group(1) for kind, p in run if kind == "picture" for row in p
           for m in [re.search(r"Stock Records Retained : (\d+)", row)] if m}
if not figures <= {"0", "570", "1140", "1350"}:
    sys.exit("the retained count ran ahead of the copy: %s" % sorted(figures, key=int))
PY

e2e_pass
