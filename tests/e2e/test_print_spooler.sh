#!/usr/bin/env bash
# Printing on the print spooler with BRANTOK_PRINTER unset: a scheduler of the test's own
# is the default for the program (CUPS_SERVER). The Master Parts File arrives at its
# queue as the PDF of MASTER.LST; a server that accepts and never answers is "Printer
# OFF LINE ?" within seconds; a queue that refuses the job is "Check Printer", and Retry
# once it accepts again prints the report; A while a job waits at a stopped queue
# cancels the job.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/private_cups.sh"
CHECK="python3 $(dirname "$0")/print_check.py"

$CHECK database 120 "$WORK/PARTFILE.DB"
cups_start
OUT="$WORK/cups/out/job"

# Starts the program on the environment given and asks for the Master Parts File.
print_master() {
    e2e_kill_server
    E2E_ENV="$1 PAPERSIZE=a4" e2e_start
    e2e_wait_running
    e2e_wait " Edit "
    e2e_keys F4
    e2e_wait "Create Reports"
    PRINT_START=$(date +%s%N)
    e2e_keys Enter
}

# ---- 1. The report as a PDF job on the default destination ---------------------------
print_master "CUPS_SERVER=$CUPS_ADDRESS"
e2e_wait "Press any key to continue" 20
expect_no_screen "Printer"
[ "$(head -c 5 "$OUT" 2>/dev/null)" = "%PDF-" ] || fail "the queue got no PDF"
$CHECK pdf "$WORK/MASTER.LST" "$OUT" a4 || fail "the job is not MASTER.LST"
expect_eq "$(cat "$WORK/cups/out/title")" "MASTER.LST" "the job's title"
e2e_quit_from_reports

# ---- 2. A server that accepts and never answers ----------------------------------------
silent="$(cups_free_port)"
python3 -c "import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $silent)); s.listen(8); kept = []
while True: kept.append(s.accept())" &
SILENT_PID=$!
trap 'kill $SILENT_PID 2>/dev/null; cups_stop; e2e_cleanup' EXIT
sleep 0.3
print_master "CUPS_SERVER=127.0.0.1:$silent"
e2e_wait "Printer OFF LINE ?" 10
elapsed=$((($(date +%s%N) - PRINT_START) / 1000000))
[ "$elapsed" -lt 8000 ] || fail "the box took $elapsed ms"
e2e_keys a
e2e_wait "Press any key to continue"
[ -z "$(pgrep -P "$(e2e_pid)")" ] || fail "a printer command is left running"
e2e_quit_from_reports

# ---- 3. A queue that refuses the job; Retry once it accepts ----------------------------
rm -f "$OUT"
cupsreject -h "$CUPS_ADDRESS" keep
print_master "CUPS_SERVER=$CUPS_ADDRESS"
e2e_wait "Check Printer" 20
expect_screen "Retry"
[ ! -e "$OUT" ] || fail "the refused job was printed"
cupsaccept -h "$CUPS_ADDRESS" keep
e2e_keys r
e2e_wait "Press any key to continue" 20
expect_no_screen "Check Printer"
$CHECK pdf "$WORK/MASTER.LST" "$OUT" a4 || fail "Retry did not print MASTER.LST"
e2e_quit_from_reports

# ---- 4. A while the job waits at a stopped queue: the job is cancelled ----------------
cupsdisable -h "$CUPS_ADDRESS" keep
print_master "CUPS_SERVER=$CUPS_ADDRESS"
for ((i = 0; i < 100; i++)); do
    [ -n "$(lpstat -h "$CUPS_ADDRESS" -o keep)" ] && break
    sleep 0.1
done
[ -n "$(lpstat -h "$CUPS_ADDRESS" -o keep)" ] || fail "the job did not reach the queue"
expect_screen "Strike \"A\" to Abort Printing"
e2e_keys a
# (The abort's message is replaced by the next as soon as the job is cancelled; without
# the abort the wait on the stopped queue would last a minute.)
e2e_wait "Press any key to continue" 5
[ -z "$(lpstat -h "$CUPS_ADDRESS" -o keep)" ] || fail "the job was not cancelled: $(lpstat -h "$CUPS_ADDRESS" -o keep)"
[ -z "$(pgrep -P "$(e2e_pid)")" ] || fail "the helper still runs after the abort"
e2e_quit_from_reports
exit 0
