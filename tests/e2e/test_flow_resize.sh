#!/usr/bin/env bash
# A terminal of 60 x 20 made 80 x 25 while the program runs: the notice (whole words,
# saying how to get the size), then the whole screen; made small again in the middle of
# typing a part and of a help page, no key typed meanwhile acts (each is dropped with a
# bell), and once big enough the screen is shown as it is. Nothing is lost: the part is
# saved as typed around the notice, and an F3 typed behind the notice purges nothing.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
E2E_STDERR="$WORK/stderr"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
TODAY="$(LC_ALL=C date +'%e-%b-%Y')"
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 " 1-Mar-2026" A1
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
    e2e_record ZZ-GONE "GONE" ACME "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 0 0 "<D>" C1
} >"$DB"

NOTICE_SMALL="The terminal is 60 x 20; brantok needs at least 80 x 25.
Make the window larger (for example: resize -s 25 80, or the
terminal's own settings). Keys do nothing until then."
resize() { t resize-window -t e2e -x "$1" -y "$2"; e2e_wait_flag window_width "$1"; }
shrink() {
    resize 60 20
    e2e_wait "The terminal is 60 x 20; brantok needs at least 80 x 25."
    expect_eq "$(e2e_screen | sed '/^$/d')" "$NOTICE_SMALL" "the notice alone"
}
grow() {
    resize 80 25
    e2e_wait_gone "The terminal is"
}

e2e_shell 60 20
e2e_run_checked
e2e_wait "The terminal is 60 x 20;"
e2e_wait_running
expect_eq "$(e2e_screen | sed '/^$/d')" "$NOTICE_SMALL" "the screen while too small"
grow
e2e_wait "0003:0002"
e2e_expect_list_frame "after growing"
expect_eq "$(e2e_cells 4 3 16)$(e2e_cells 5 3 16)" "BOLT-M6         WASHER-6        " "the list after growing"
e2e_row 1 | grep -qF " F1 Add  F2 Search  F3 CleanUp" || fail "the command bar after growing"

# ---- Typing a part while the terminal is made small and big again ----------------------
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_keys "gear-40" Enter
e2e_wait "F3 SAVE"
e2e_keys "gear 40"
shrink
# Keys typed while only the notice shows still reach the form.
# Keys typed while only the notice shows do not reach the form.
e2e_keys " tee" Enter "nothing" Enter
sleep 0.3
expect_eq "$(e2e_screen | sed '/^$/d')" "$NOTICE_SMALL" "the screen while typing in a small terminal"
grow
e2e_wait "gear 40"
expect_eq "$(e2e_cells 8 35 16)" "gear 40         " "description after growing: the dropped keys did nothing"
e2e_keys " teeth" Enter "gearworks" Enter
e2e_wait "GEAR 40 TEETH"
expect_eq "$(e2e_cells 7 35 16)" "GEAR-40         " "part number after growing"
expect_eq "$(e2e_cells 8 35 16)" "GEAR 40 TEETH   " "description after growing"
expect_eq "$(e2e_cells 9 35 12)" "GEARWORKS   " "supplier #1 after growing"
# The cursor is in Supplier #2, where the typing goes on.
expect_eq "$(t display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}')" "1 34,9" "the cursor after growing"
e2e_keys "acme" Enter "brass" Enter "d4" Enter "1" Enter "3" Enter "12.5" Enter "12.5" Enter
e2e_wait_for "records after the save" 4 e2e_records "$DB"
cmp -s <(e2e_rec_bytes "$DB" 3 0 115) <(e2e_record GEAR-40 "GEAR 40 TEETH" GEARWORKS ACME BRASS "$E2E_MONEY_12_5" "$E2E_MONEY_12_5" 3 1 "$TODAY" D4) ||
    fail "the part typed across the resizes: $(e2e_rec_bytes "$DB" 3 0 115 | od -c | head -3)"
e2e_keys F10
e2e_wait_gone "Storage Loc. :"
e2e_wait "0004:0002"

# ---- A help page over a resize: shown again whole, and its key still closes it -----------
e2e_keys F9
e2e_wait "Press any key to return to Previous Screen"
help_screen="$(e2e_screen)"
shrink
grow
e2e_wait "Press any key to return to Previous Screen"
expect_eq "$(e2e_screen)" "$help_screen" "the help page after a resize"
e2e_keys Enter
e2e_wait_gone "Press any key to return to Previous Screen"
e2e_expect_list_frame "after the help page"
expect_eq "$(e2e_cells 5 3 16)" "GEAR-40         " "the new part on the list"

# ---- F3 (CleanUp) and F10 typed behind the notice: nothing purged, nothing ended -------
shrink
e2e_keys F3 F10
sleep 0.5
expect_eq "$(e2e_records "$DB")" 4 "records after F3 behind the notice"
[ -s "$WORK/exit-code" ] && fail "F10 behind the notice ended the program"
grow
e2e_wait "0004:0002"
expect_eq "$(e2e_records "$DB")" 4 "records after growing"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error"
e2e_pass
