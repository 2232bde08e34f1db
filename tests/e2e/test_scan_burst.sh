#!/usr/bin/env bash
# A hand scanner on the part number search: it types the number read from a label and
# Enter in one burst, far faster than a person. The burst is written to the terminal in
# one piece (tmux send-keys -H: the bytes at once, well within 20 ms), after the search
# box is drawn, right after F2 F2 before either box is drawn, and twice in a row with
# the searches between; each time the part is found, nothing lost or out of order.
HERE="$(cd "$(dirname "$0")" && pwd)"
source "$HERE/lib.sh" "$1"
cd "$WORK" || fail "no work directory"

# 400 parts, among them the numbers a scanner reads back from the labels.
E2E_DIR="$HERE" python3 - <<'EOF' >"$WORK/positions" || fail "no database"
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
import partfile
targets = ["SCAN-0123456789Z", "AB 12 CD", "ZZ9-LAST-OF-ALL"]
numbers = [f"P{i:04d}-FILLER" for i in range(397)] + targets
with open("PARTFILE.DB", "wb") as f:
    for n in numbers:
        f.write(partfile.record_bytes({"Part Number": n, "Description": "PART " + n[:10], "Qty": 3, "Min Qty": 1}))
order = sorted(numbers, key=lambda n: n.ljust(16).encode("cp437"))
for t in targets:
    print(f"{t}|{order.index(t) + 1:04d}")
EOF
position() { grep -F "$1|" "$WORK/positions" | cut -d'|' -f2; }

counter() { e2e_cells 25 70 9; }
highlighted_part() {
    local row
    row="$(e2e_screen_colours | grep -n $'\e\\[[0-9;]*42m' | sed -n '/^[4-9]:\|^1[0-9]:\|^2[0-3]:/{s/:.*//;p;q}')"
    e2e_cells "$row" 3 16
}
# The bytes of F2 (as xterm sends it), of a text, of Enter, as hex for send-keys -H.
F2="1b 4f 51"
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' '; }
burst() { t send-keys -t e2e -H $*; }   # one write to the terminal

E2E_ENV="" e2e_start
e2e_wait_running
e2e_wait "F10 Exit"
e2e_keys Home
e2e_wait_for "counter" "0400:0001" counter

expect_found() {
    e2e_wait_gone "Find Part Number"
    e2e_wait_gone "Search by Part Number"
    e2e_wait_for "counter after scanning $1" "0400:$(position "$1")" counter
    expect_eq "$(highlighted_part)" "$(printf '%-16s' "$1")" "the part highlighted after scanning $1"
}

# 1. The box already open: 16 characters and Enter.
e2e_keys F2
e2e_wait "Search by Part Number"
e2e_keys F2
e2e_wait "Find Part Number"
burst "$(hex "SCAN-0123456789Z") 0d"
expect_found "SCAN-0123456789Z"

# 2. From the EDIT screen, F2 F2 and the number in the same burst: the keys are typed
#    ahead of both boxes.
e2e_keys Home
e2e_wait_for "counter" "0400:0001" counter
burst "$F2 $F2 $(hex "ab 12 cd") 0d"
expect_found "AB 12 CD"

# 3. Two scans in one burst: the second search is typed ahead of the EDIT screen the
#    first one goes back to.
burst "$F2 $F2 $(hex "SCAN-0123456789Z") 0d $F2 $F2 $(hex "ZZ9-LAST-OF-ALL") 0d"
expect_found "ZZ9-LAST-OF-ALL"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "the exit code"
