#!/usr/bin/env bash
# A printer command that never reads: the report (larger than a pipe holds) waits on it
# with "Strike "A" to Abort Printing" showing; A ends the printing within a second, the
# command with it, and none is left after F10. A program killed while it waits takes
# its printer command with it.
source "$(dirname "$0")/lib.sh" "$1"
CHECK="python3 $(dirname "$0")/print_check.py"
$CHECK database 700 "$WORK/PARTFILE.DB"

# The commands' own argument tells them apart from every other process.
tag=$((86000 + $$ % 400))
left() { pgrep -f "^sleep $1\$" >/dev/null; }

start_printing() {
    e2e_kill_server
    E2E_ENV="BRANTOK_PRINTER='|sleep $1'" e2e_start
    e2e_wait_running
    e2e_wait " Edit "
    e2e_keys F4
    e2e_wait "Create Reports"
    e2e_keys Enter
    e2e_wait "Strike \"A\" to Abort Printing" 10
    sleep 0.5   # the pipe is full: the program waits on the command
    left "$1" || fail "the printer command is not running"
}

# ---- 1. A aborts at once ---------------------------------------------------------------
start_printing $tag
expect_screen "Strike \"A\" to Abort Printing"
begin=$(date +%s%N)
e2e_keys a
# The message stands while the command is being ended (about half a second): watched
# closely, then measured from the key.
seen=""
for ((i = 0; i < 200; i++)); do
    if e2e_screen | grep -qF "Print Request Aborted !!"; then seen=1; break; fi
    sleep 0.01
done
elapsed=$((($(date +%s%N) - begin) / 1000000))
[ -n "$seen" ] || fail "no \"Print Request Aborted !!\" after A"
[ "$elapsed" -lt 1000 ] || fail "A took $elapsed ms"
e2e_wait "Press any key to continue" 2
[ -z "$(pgrep -P "$(e2e_pid)")" ] || fail "the printer command still runs after the abort"
e2e_quit_from_reports
left $tag && fail "the printer command outlived the program"

# ---- 2. The program killed while it waits ---------------------------------------------
start_printing $((tag + 1))
kill -TERM "$(e2e_pid)"
e2e_exit_code >/dev/null
for ((i = 0; i < 40; i++)); do
    left $((tag + 1)) || break
    sleep 0.05
done
left $((tag + 1)) && fail "the printer command outlived the killed program"
exit 0
