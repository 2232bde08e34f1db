#!/usr/bin/env bash
# Another run's saves shown on the EDIT screen without a key: a part added by another
# run appears, the count on the status row grows and the highlight stays on its part (by
# number); a quantity changed by another run shows in its row. Once with the kernel's
# notification, once with it turned off (BRANTOK_NOTIFY=off: the polled check). First
# with two real programs, then with the other run's save made as another program that
# honours the lock protocol makes it: under the write range, the record's bytes written
# at their place, then the change counter in PARTFILE.LCK (eight bytes, little-endian,
# at 16) advanced.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
HERE="$(cd "$(dirname "$0")" && pwd)"
DB="$WORK/PARTFILE.DB"

# other_saves RECORD NUMBER QTY: part NUMBER with QTY written as record RECORD (0-based).
other_saves() {
    python3 - "$HERE" "$DB" "$WORK/PARTFILE.LCK" "$@" <<'PY' || fail "the other run's save"
import fcntl, os, struct, sys
sys.path.insert(0, sys.argv[1])
import partfile
db, lck, record, number, qty = sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5], int(sys.argv[6])
part = {"Part Number": number, "Description": "WASHER " + number, "Qty": qty, "Min Qty": 1}
WRITE_RANGE = (1 << 30) + (1 << 28) + 2
fd = os.open(db, os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_EX, 1, WRITE_RANGE)
os.pwrite(fd, partfile.record_bytes(part), record * partfile.RECORD)
counter = os.open(lck, os.O_RDWR)
old = os.pread(counter, 8, 16).ljust(8, b"\0")
os.pwrite(counter, struct.pack("<Q", struct.unpack("<Q", old)[0] + 1), 16)
os.close(counter)
fcntl.lockf(fd, fcntl.LOCK_UN, 1, WRITE_RANGE)
os.close(fd)
PY
}

make_database() {
    python3 - "$HERE" "$DB" <<'PY' || fail "making the database"
import sys
sys.path.insert(0, sys.argv[1])
import partfile
out = bytearray()
for n in range(1, 31):
    number = "P-%04d" % n
    out += partfile.record_bytes({"Part Number": number, "Description": "WASHER " + number,
                                  "Qty": n, "Min Qty": 1})
open(sys.argv[2], "wb").write(out)
PY
}

counter() { e2e_cells 25 70 9; }
# The part number on the highlighted row: the list row drawn on green.
highlighted() {
    local row
    row="$(e2e_screen_colours | grep -n $'\e\\[[0-9;]*42m' | sed -n '/^[4-9]:\|^1[0-9]:\|^2[0-3]:/{s/:.*//;p;q}')"
    [ -n "$row" ] && e2e_cells "$row" 3 16
}

# ---- 1. Two real programs: the second adds a part and adjusts another; the first shows both
# Window 0 is the watching run's, window 1 the saving run's; the helpers act on the window
# selected.
clerk() { t select-window -t "e2e:$1"; }
for way in notified polled; do
    make_database
    if [ "$way" = polled ]; then E2E_ENV="BRANTOK_NOTIFY=off"; else E2E_ENV=""; fi
    e2e_shell
    t new-window -t e2e -c "$WORK" \
        "env -i HOME=\"$WORK\" HISTFILE= PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 BRANTOK_COLORS=ansi bash --norc --noprofile"
    t send-keys -t e2e:1 "PS1='$ '; clear" Enter
    clerk 0; e2e_run; e2e_wait "0030:0016"
    expect_eq "$(highlighted)" "P-0016          " "highlight at the start ($way)"
    expect_eq "$(e2e_cells 14 3 16)" "P-0016          " "the highlighted part's row at the start ($way)"
    clerk 1; e2e_run; e2e_wait "0030:0016"

    # A new part that sorts before the highlighted one: the list grows by one, and the
    # highlight stays on P-0016, now the 17th part, on its row.
    e2e_keys F1; e2e_wait "Storage Loc. :"
    e2e_keys "P-0001B" Enter F3
    e2e_wait_for "the new part in the file ($way)" 31 e2e_records "$DB"
    clerk 0
    E2E_WAIT_LIMIT=3 e2e_wait_for "counter after another run's new part ($way)" "0031:0017" counter
    expect_eq "$(highlighted)" "P-0016          " "highlight after another run's new part ($way)"
    expect_eq "$(e2e_cells 14 3 16)" "P-0016          " "the highlighted part's row ($way)"

    # Another run's adjustment of P-0020 (20 + 100) shows in its row.
    clerk 1; e2e_wait_gone "SAVED"
    e2e_keys "P-0020" Enter; e2e_wait "Adj."; e2e_keys "100" F3
    clerk 0
    E2E_WAIT_LIMIT=3 e2e_wait_for "P-0020's row ($way)" "1" \
        bash -c "tmux -L '$SOCK' capture-pane -p -t e2e | grep -F 'P-0020' | grep -c ' 120 '"
    expect_eq "$(highlighted)" "P-0016          " "highlight after another run's change ($way)"
    expect_no_screen "Initializing"

    clerk 1; e2e_wait_gone "SAVED"; e2e_keys F10; e2e_wait_gone "Storage Loc. :"; e2e_keys F10
    clerk 0; e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code ($way)"
    e2e_kill_server
done

# ---- 2. A save as another program makes it: the record's bytes, then the change counter --------
for way in notified polled; do
    make_database
    if [ "$way" = polled ]; then E2E_ENV="BRANTOK_NOTIFY=off"; else E2E_ENV=""; fi
    e2e_shell
    e2e_run_checked
    e2e_wait_running
    e2e_wait "F10 Exit"
    e2e_wait_for "counter ($way)" "0030:0016" counter
    expect_eq "$(highlighted)" "P-0016          " "highlight at the start ($way)"
    expect_eq "$(e2e_cells 14 3 16)" "P-0016          " "the highlighted part's row at the start ($way)"

    # A part that sorts before the highlighted one, added at the end of the file: the
    # list grows by one, and the highlight stays on P-0016, now the 17th part.
    other_saves 30 "P-0001A" 5
    E2E_WAIT_LIMIT=3 e2e_wait_for "counter after another run's new part ($way)" "0031:0017" counter
    expect_eq "$(highlighted)" "P-0016          " "highlight after another run's new part ($way)"
    expect_eq "$(e2e_cells 14 3 16)" "P-0016          " "the highlighted part's row ($way)"

    # Another run's new quantity for P-0020 (record 19) shows in its row.
    other_saves 19 "P-0020" 4321
    E2E_WAIT_LIMIT=3 e2e_wait_for "P-0020's row ($way)" "1" \
        bash -c "tmux -L '$SOCK' capture-pane -p -t e2e | grep -F 'P-0020' | grep -c 4321"
    expect_eq "$(highlighted)" "P-0016          " "highlight after another run's change ($way)"
    expect_no_screen "Initializing"

    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code ($way)"
    e2e_kill_server
done
e2e_pass
