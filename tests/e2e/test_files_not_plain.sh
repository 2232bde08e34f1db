#!/usr/bin/env bash
# FIFOs where the program's files belong: in place of the database, its journal, a CSV
# to import and a print file (for --text and for a report), each is refused at once with
# the message of that path, and nothing waits for a reader or a writer that never comes.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
printf 'Part Number,Qty\r\nBOLT,5\r\n' >parts.csv
mkfifo FIFO.DB IN.CSV SHOP.JNL MASTER.LST
: >SHOP.DB

# Each command must end by itself, well inside the time-out; 124 is the time-out's.
refused() {   # what, expected text on standard error, command...
    local what="$1" text="$2"
    shift 2
    timeout 10 "$@" >out.txt 2>err.txt
    local rc=$?
    [ "$rc" = 124 ] && fail "$what waited on a FIFO"
    [ "$rc" = 0 ] && fail "$what succeeded"
    grep -qF -- "$text" err.txt || fail "$what: $(cat err.txt)"
}
refused "--export of a FIFO database" "$WORK/FIFO.DB: Permission denied" "$BRANTOK" --export fifo
refused "--history of a FIFO database's journal" "$WORK/SHOP.JNL: Permission denied" "$BRANTOK" --history shop
refused "--import from a FIFO" "IN.CSV: Permission denied" "$BRANTOK" --import IN.CSV shop
refused "--import into a FIFO database" "$WORK/FIFO.DB: Permission denied" "$BRANTOK" --import parts.csv fifo
refused "--import with a FIFO journal" "$WORK/SHOP.JNL: File Access Denied" "$BRANTOK" --import parts.csv shop
refused "--text of a FIFO print file" "MASTER.LST" "$BRANTOK" --text MASTER.LST
for f in FIFO.DB IN.CSV SHOP.JNL MASTER.LST; do [ -p "$f" ] || fail "$f was replaced"; done

# The program on a FIFO database: the opening box, not a hang.
e2e_start fifo
e2e_wait "File Access Denied"
e2e_keys a
e2e_wait_for "exit code after Abort" 0 e2e_exit_code

# A save with a FIFO for a journal: the part stands, the box tells the journal's fault.
e2e_run shop
e2e_wait "F10 Exit"
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_keys "gear-1" Enter
e2e_wait "F3 SAVE"
e2e_keys F3
e2e_wait "Journal NOT Written: File Access Denied"
expect_eq "$(e2e_records SHOP.DB)" 2 "the imported part and the one saved"
e2e_keys Enter
e2e_wait_gone "Journal NOT Written"
e2e_keys F10
e2e_wait "F10 Exit"
# A report whose print file is a FIFO: the box of a file that may not be used.
e2e_keys F4
e2e_wait "Create Reports"
e2e_keys Enter
e2e_wait "File Access Denied"
e2e_keys a
e2e_wait_gone "File Access Denied"
e2e_wait "Create Reports"
e2e_keys F10
e2e_wait_gone "Create Reports"
e2e_keys F10
e2e_wait_for "exit code" 0 e2e_exit_code
e2e_pass
