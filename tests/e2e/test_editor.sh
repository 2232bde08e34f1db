#!/usr/bin/env bash
# The Edit / Add form in the real program: a part added with F1, its quantity adjusted
# by -5 from the EDIT screen, a part marked deleted, and leaving the form with a change
# answered N and then Y. The database file is read back after every step.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
: >PARTFILE.DB
TODAY="$(LC_ALL=C date +'%e-%b-%Y')"

# Fields of record $1 (0-based) at byte offset $2, $3 bytes long.
rec_bytes() { dd if=PARTFILE.DB bs=1 skip=$(($1 * 115 + $2)) count="$3" 2>/dev/null; }
rec_number() { rec_bytes "$1" 1 16; }
rec_qty() { rec_bytes "$1" 93 2 | od -An -td2 | tr -d ' '; }
rec_date() { rec_bytes "$1" 98 "$(rec_bytes "$1" 97 1 | od -An -tu1 | tr -d ' ')"; }
records() { echo $(($(stat -c %s PARTFILE.DB) / 115)); }

# wait_for WHAT EXPECTED COMMAND ARGS: waits until the command prints EXPECTED, up to 10 s.
# A saved part is on disk when its confirmation box shows; the box itself stays up only
# for the length of its chime, too short to be sure of catching on a busy machine (the
# in-process tests check it), and keys typed meanwhile are kept for the form.
wait_for() {
    local what="$1" expected="$2" i
    shift 2
    for ((i = 0; i < 200; i++)); do
        [ "$("$@")" = "$expected" ] && return 0
        sleep 0.05
    done
    fail "$what: expected '$expected', got '$("$@")'"
}

# Literal text that begins with "-" (send-keys would take it for a flag).
type_text() { t send-keys -t e2e -l -- "$1"; sleep 0.05; }

edit_screen() { e2e_wait "F10 Exit"; e2e_wait_gone "Storage Loc. :"; }
open_form() {
    e2e_keys "$1"
    e2e_wait "Storage Loc. :"
}

e2e_start
edit_screen

# F1: a new part, every field typed, saved by Enter on Price.
open_form F1
e2e_row 1 | grep -q "F3" && fail "the F3 entry shows before a part number is accepted"
e2e_keys "widget" Enter
e2e_wait "F3 SAVE"
e2e_keys "blue widget" Enter "acme" Enter Enter Enter "b7" Enter "3" Enter "20" Enter "1.25" Enter "2.5" Enter
wait_for "records after the add" 1 records
expect_eq "$(rec_number 0)" "WIDGET          " "part number"
expect_eq "$(rec_qty 0)" 20 "quantity"
expect_eq "$(rec_date 0)" "$TODAY" "last modified"
e2e_keys F10
edit_screen
expect_screen "WIDGET"

# Enter on it: the form opens on Quantity as an adjustment; -5 and F3.
open_form Enter
e2e_wait "Adj."
expect_screen "BLUE WIDGET"
type_text "-5"
e2e_keys F3
wait_for "quantity after -5" 15 rec_qty 0
e2e_keys F10
edit_screen

# A second part, saved with only its number, loaded again and marked deleted.
open_form F1
e2e_keys "gadget" Enter F3
wait_for "records after the second add" 2 records
expect_eq "$(rec_number 1)" "GADGET          " "second part's number"
e2e_keys "gadget" Enter
e2e_wait "Minimum Qty. : 1"
e2e_keys F5
e2e_wait "Delete this Partnumber ? [Y/N] N"
e2e_keys "y"
wait_for "deleted mark" "<D>" rec_date 1
e2e_keys F10
edit_screen

# The highlight follows the last part saved: Enter opens GADGET. Change it, F10, N.
open_form Enter
e2e_row 7 | grep -q "GADGET" || fail "Enter did not open GADGET"
e2e_keys "+7" F10
e2e_wait "Save This Item ?  [Y/N] Y"
e2e_keys "n"
edit_screen
expect_eq "$(rec_qty 1)" 0 "quantity after declining the save"
expect_eq "$(rec_date 1)" "<D>" "mark after declining the save"

# Again, and Y this time.
open_form Enter
e2e_row 7 | grep -q "GADGET" || fail "Enter did not open GADGET"
e2e_keys "4" F10
e2e_wait "Save This Item ?  [Y/N] Y"
e2e_keys "y"
wait_for "quantity after Y" 4 rec_qty 1
edit_screen
expect_eq "$(rec_date 1)" "$TODAY" "last modified after Y"
expect_eq "$(rec_qty 0)" 15 "the other part"
expect_eq "$(records)" 2 "records at the end"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
e2e_pass
