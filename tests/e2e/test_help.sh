#!/usr/bin/env bash
# Help and information on the EDIT screen: F9 shows its help page with the live
# counters over the calling screen's two key bars, F6 the program and database
# figures; the key that closes either is consumed and the EDIT screen comes back
# exactly as it was.
source "$(dirname "$0")/lib.sh" "$1"

# One 115-byte part record: part number, last-modified text.
record() {
    local part="$1" stamp="$2"
    printf "\020%-16s" "$part"
    printf "\020%-16s" "WIDGET"
    printf "\014%-12s" "ACME"
    printf "\014%-12s" ""
    printf "\024%-20s" ""
    printf '\000\000\000\000\000\000\000\000\000\000\000\000'   # Cost, Price
    printf '\005\000\001\000'                                   # Qty 5, MinQty 1
    printf "\\$(printf '%03o' ${#stamp})%-11s" "$stamp"
    printf "\005%-5s" "A1"
}
{
    record "BOLT" " 1-Mar-2026"
    record "NUT" "<D>"          # marked deleted: still counted
    record "WASHER" " 1-Mar-2026"
} >"$WORK/PARTFILE.DB"
[ "$(stat -c %s "$WORK/PARTFILE.DB")" = 345 ] || fail "the fixture database is not 3 records"

e2e_start
e2e_wait "CleanUp"
e2e_wait "BOLT"
e2e_keys Up          # from the middle part (2 of 3) to the first
sleep 0.3
before="$(e2e_screen)"
# The highlight bar (yellow on green) stays on the first part.
highlight_on_bolt() {
    e2e_screen_colours | sed -n 4p | grep -qE $'\x1b\\[([0-9]+;)*42(;[0-9]+)*m[^\x1b]*(\x1b\\[[0-9;]*m)? *BOLT' \
        || fail "the highlight bar is not on BOLT"
}
highlight_on_bolt

# F9: the help page between the EDIT screen's command bar and status row.
e2e_keys F9
e2e_wait "Press any key to return to Previous Screen"
expect_eq "$(e2e_row 1)" "$(echo "$before" | sed -n 1p)" "row 1 under the help page"
expect_eq "$(e2e_row 25)" "$(echo "$before" | sed -n 25p)" "row 25 under the help page"
expect_eq "$(e2e_row 2)" "╔══════════════════════════════════════════════════════════════════════════════╗" "frame top"
expect_eq "$(e2e_row 3)" "║  F1   - Add a new Partnumber to Database                                     ║" "F1 line"
expect_eq "$(e2e_row 20)" "║  0003:0001 - 0003 = Total number of Partnumbers in the Database              ║" "counters"
expect_eq "$(e2e_row 21)" "║            - 0001 = Current view position within the Database                ║" "position"
expect_eq "$(e2e_row 22)" "║         The maximun number of records allowed in the Database = 3000         ║" "capacity"
expect_eq "$(e2e_row 24)" "╚══════════════════════════════════════════════════════════════════════════════╝" "frame bottom"
# The bottom line blinks.
e2e_screen_colours | grep "Press any key to return" | grep -qE $'\x1b\\[([0-9]+;)*5(;[0-9]+)*m' \
    || fail "the help page's bottom line does not blink"

# F9 again only closes the page: the EDIT screen is back as it was.
e2e_keys F9
e2e_wait_gone "Press any key to return to Previous Screen"
sleep 0.3
expect_eq "$(e2e_screen)" "$before" "the EDIT screen after its help page"
highlight_on_bolt

# F6: the information screen.
e2e_keys F6
e2e_wait "Corvandel - BRANTOK Inventory Program"
self_size="$(stat -L -c %s "$BRANTOK")"
expect_screen "Program Name   : BRANTOK.EXE"
expect_screen "Version        : 1.5"
expect_screen "Author         : Arvenko"
expect_screen "Program Size   : $self_size bytes"
expect_screen "Database Drive : C:"
expect_screen "Database Name  : PARTFILE.DB"
expect_screen "DataBase Size  : 345 bytes"
expect_screen "Total Records  : 3"
expect_screen "Free DB Space  : "
expect_screen "Press any key to return to Main Menu"
# Any key closes it, and that key goes no further.
e2e_keys Enter
e2e_wait_gone "Corvandel - BRANTOK Inventory Program"
sleep 0.3
expect_eq "$(e2e_screen)" "$before" "the EDIT screen after the information screen"
highlight_on_bolt

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"

# With a program file in the current directory its size is the one shown.
head -c 777 /dev/zero >"$WORK/brantok.exe"
e2e_run
e2e_wait "CleanUp"
e2e_keys F6
e2e_wait "Corvandel - BRANTOK Inventory Program"
expect_screen "Program Size   : 777 bytes"
e2e_keys Enter F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the second run"

e2e_pass
