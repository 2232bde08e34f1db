#!/usr/bin/env bash
# A terminal of 60 x 20 made 80 x 25 while the program runs: the notice (whole words,
# saying how to get the size), then the whole screen; made small again in the middle of
# typing a part and of a help page, no key typed meanwhile acts (each is dropped with a
# bell), and once big enough the screen is shown as it is. Nothing is lost: the part is
# saved as typed around the notice, and an F3 typed behind the notice purges nothing.
# At 80 x 24 the screen runs without its row 24; in a larger window it stands in the
# middle and moves there when the window changes. Behind the notice the EDIT screen is
# left with F10, as the notice says.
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

NOTICE_SMALL="The terminal is 60 x 20; brantok needs at least 80 x 24.
Make the window larger (for example: resize -s 25 80, or the
terminal's own settings). Keys do nothing until then."
NOTICE_LEAVE="The terminal is 60 x 20; brantok needs at least 80 x 24.
Make the window larger (for example: resize -s 25 80, or the
terminal's own settings). F10 (or Esc 0) ends brantok; other
keys do nothing until then."
resize() { t resize-window -t e2e -x "$1" -y "$2"; e2e_wait_flag window_width "$1"; e2e_wait_flag window_height "$2"; }
shrink() {
    resize 60 20
    e2e_wait "The terminal is 60 x 20; brantok needs at least 80 x 24."
    expect_eq "$(e2e_screen | sed '/^$/d')" "${1:-$NOTICE_SMALL}" "the notice alone"
}
grow() {
    resize 80 25
    e2e_wait_gone "The terminal is"
}

e2e_shell 60 20
e2e_run_checked
e2e_wait "The terminal is 60 x 20;"
e2e_wait_running
expect_eq "$(e2e_screen | sed '/^$/d')" "$NOTICE_LEAVE" "the screen while too small"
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
# Keys typed while only the notice shows do not reach the form, F10 and Esc 0 neither.
e2e_keys " tee" Enter "nothing" Enter F10 M-0   # M-0 sends Esc 0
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

# ---- 80 x 24: rows 1-23 and 25; wider and taller windows: the screen in the middle ------
full_screen="$(e2e_screen)"
resize 80 24
e2e_wait_for "80 x 24: the screen without its row 24" "$(sed 24d <<<"$full_screen")" e2e_screen
cells_trimmed() { e2e_cells "$@" | sed 's/ *$//'; }
resize 100 30
e2e_wait_for "100 x 30: row 1 at row 3, column 11" "$(sed -n 1p <<<"$full_screen")" cells_trimmed 3 11 80
expect_eq "$(cells_trimmed 27 11 80)" "$(sed -n 25p <<<"$full_screen")" "100 x 30: row 25 at row 27"
expect_eq "$(e2e_screen | sed -n '1,2p;28,30p' | tr -d ' ')" "" "100 x 30: the rows around the screen blank"
expect_eq "$(e2e_cells 14 1 10)$(e2e_cells 14 91 10)" "$(printf '%20s' '')" "100 x 30: the columns around it blank"
resize 81 26
top_left() { e2e_screen | sed -n '1,25p' | sed 's/ *$//'; }
e2e_wait_for "81 x 26: back at the top left, no traces" "$full_screen" top_left
expect_eq "$(e2e_screen | sed -n '26p' | tr -d ' ')$(e2e_screen | LC_ALL=C.UTF-8 sed -E 's/^.{0,80}//' | tr -d ' \n')" "" "81 x 26: the rest blank"

# ---- F3 (CleanUp) typed behind the notice purges nothing; F10 there ends the program -----
shrink "$NOTICE_LEAVE"
e2e_keys F3
sleep 0.5
expect_eq "$(e2e_records "$DB")" 4 "records after F3 behind the notice"
[ -s "$WORK/exit-code" ] && fail "F3 behind the notice ended the program"
expect_eq "$(e2e_screen | sed '/^$/d')" "$NOTICE_LEAVE" "the notice after F3"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_eq "$(e2e_records "$DB")" 4 "records after F10 behind the notice"
expect_terminal_restored
expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error"
e2e_pass
