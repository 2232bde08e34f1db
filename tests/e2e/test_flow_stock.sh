#!/usr/bin/env bash
# A first day with the program, from an empty directory: the database created empty,
# three parts added with every field typed, one found by its number, Description and
# Comment searches handing a part back to the EDIT screen, quantities adjusted, a part
# marked deleted and cleaned up, a part saved by its number alone, the form left with a
# change answered N and then Y, F10. The database file is read back after every step;
# then Abort in the error box of a missing directory; then a stock of 100 parts: the start
# position, paging and the counter, panning to the last column and back, a part found and
# a Description search, each placing its part on the eleventh row.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
TODAY="$(LC_ALL=C date +'%e-%b-%Y')"
E2E_STDERR="$WORK/stderr"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"

# Columns 70-78 of the status row: the counter.
counter() { e2e_cells 25 70 9; }
wait_counter() { e2e_wait_for "counter" "$1" counter; }
edit_screen() { e2e_wait "F10 Exit"; e2e_wait_gone "Storage Loc. :"; }
# The part number on list row N (screen row N + 3).
list_row() { e2e_cells $(($1 + 3)) 3 16; }
# The screen row of the highlight bar: the list row drawn in yellow on green.
highlight_row() {
    e2e_screen_colours | grep -n $'\e\\[[0-9;]*42m' | sed -n '/^[4-9]:\|^1[0-9]:\|^2[0-3]:/{s/:.*//;p;q}'
}
field() { e2e_rec_text "$DB" "$1" "$2"; }
int_field() { e2e_rec_int16 "$DB" "$1" "$2"; }
records() { e2e_records "$DB"; }

# ---- 1. First start on no database -----------------------------------------------------
e2e_shell
e2e_run_checked
e2e_wait_running
edit_screen
wait_counter "0000:0000"
[ -e "$DB" ] || fail "PARTFILE.DB was not created"
expect_eq "$(e2e_size "$DB")" 0 "size of the new database"
expect_eq "$(list_row 1)" "                " "first list row of an empty database"
expect_screen " Edit "

# ---- 2. Three parts added with F1, every field typed, each saved by Enter on Price -------
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_row 1 | grep -q "F3" && fail "the F3 entry shows before a part number is accepted"
add_part() {   # number description supplier1 supplier2 comment location min qty cost price
    e2e_keys "$1" Enter
    e2e_wait "F3 SAVE"
    e2e_keys "$2" Enter "$3" Enter "$4" Enter "$5" Enter "$6" Enter "$7" Enter "$8" Enter "$9" Enter "${10}" Enter
}
add_part "spring-10" "big spring 10mm" "springco" "nutco" "order more" "c3" 5 40 1 1.5
e2e_wait_for "records after the first part" 1 records
add_part "bolt-m6" "hex bolt m6" "acme" "boltco" "keep dry zinc" "a1" 10 100 .25 0.75
e2e_wait_for "records after the second part" 2 records
add_part "nut-m6" "hex nut m6" "boltco" "acme" "keep dry" "a2" 30 8 2.5 12.5
e2e_wait_for "records after the third part" 3 records
# The form is cleared for the next part after each save.
e2e_wait_for "part number field after the saves" "                " e2e_cells 7 35 16
e2e_keys F10
edit_screen
wait_counter "0003:0002"

# Each record as typed: upper case, blank-padded to its width, today's date, in the order
# the parts were added.
check_record() {   # n number description supplier1 supplier2 comment location min qty cost price
    local n=$1
    expect_eq "$(field "$n" $E2E_AT_NUMBER)" "$(printf '%-16s' "$2")" "record $n part number"
    expect_eq "$(field "$n" $E2E_AT_DESCRIPTION)" "$(printf '%-16s' "$3")" "record $n description"
    expect_eq "$(field "$n" $E2E_AT_SUPPLIER1)" "$(printf '%-12s' "$4")" "record $n supplier #1"
    expect_eq "$(field "$n" $E2E_AT_SUPPLIER2)" "$(printf '%-12s' "$5")" "record $n supplier #2"
    expect_eq "$(field "$n" $E2E_AT_COMMENT)" "$(printf '%-20s' "$6")" "record $n comment"
    expect_eq "$(field "$n" $E2E_AT_LOCATION)" "$(printf '%-5s' "$7")" "record $n location"
    expect_eq "$(int_field "$n" $E2E_AT_MIN)" "$8" "record $n minimum"
    expect_eq "$(int_field "$n" $E2E_AT_QTY)" "$9" "record $n quantity"
    cmp -s <(e2e_rec_bytes "$DB" "$n" $E2E_AT_COST 6) <(printf "${10}") || fail "record $n cost"
    cmp -s <(e2e_rec_bytes "$DB" "$n" $E2E_AT_PRICE 6) <(printf "${11}") || fail "record $n price"
    expect_eq "$(field "$n" $E2E_AT_LASTMODIFIED)" "${12}" "record $n last modified"
}
check_record 0 SPRING-10 "BIG SPRING 10MM" SPRINGCO NUTCO "ORDER MORE" C3 5 40 "$E2E_MONEY_1" "$E2E_MONEY_1_5" "$TODAY"
check_record 1 BOLT-M6 "HEX BOLT M6" ACME BOLTCO "KEEP DRY ZINC" A1 10 100 "$E2E_MONEY_0_25" "$E2E_MONEY_0_75" "$TODAY"
check_record 2 NUT-M6 "HEX NUT M6" BOLTCO ACME "KEEP DRY" A2 30 8 "$E2E_MONEY_2_5" "$E2E_MONEY_12_5" "$TODAY"

# The list is in part-number order, the last part saved highlighted.
expect_eq "$(list_row 1)" "BOLT-M6         " "first row"
expect_eq "$(list_row 2)" "NUT-M6          " "second row"
expect_eq "$(list_row 3)" "SPRING-10       " "third row"
e2e_row 5 | grep -qF "HEX NUT M6       A2       2.50   12.50    8   30 BOLTCO" || fail "the row of NUT-M6"
expect_eq "$(highlight_row)" 5 "highlight after the adds"

# ---- 3. Found by its number, typed in lower case ----------------------------------------
e2e_keys Home
wait_counter "0003:0001"
e2e_keys F2
e2e_wait "Search by Part Number"
e2e_keys F2
e2e_wait "Find Part Number"
e2e_keys "nut-m6" Enter
e2e_wait_gone "Search by Part Number"
wait_counter "0003:0002"
expect_eq "$(highlight_row)" 5 "highlight on the part found"

# A part number that is not there: the box says so and asks again.
e2e_keys Home
wait_counter "0003:0001"
e2e_keys F2
e2e_wait "Search by Part Number"
e2e_keys F2
e2e_wait "Find Part Number"
e2e_keys "nut" Enter
e2e_wait "Part Number Not Found"
e2e_keys Enter
e2e_wait_gone "Part Number Not Found"
expect_screen "Find Part Number"
e2e_keys F10
e2e_wait_gone "Find Part Number"
expect_screen "Search by Part Number"
e2e_keys F10
e2e_wait_gone "Search by Part Number"
wait_counter "0003:0001"

# ---- 4. Description and Comment searches: a Sub-List hands its part to the EDIT screen --
e2e_keys F2
e2e_wait "Search by Description"
e2e_keys F3
e2e_wait "Enter Search Text"
e2e_keys "  spring" Enter
e2e_wait " Sub-List "
wait_counter "0001:0001"
expect_eq "$(list_row 1)" "SPRING-10       " "the one Description match"
expect_eq "$(list_row 2)" "                " "a second Description match"
e2e_keys Enter
e2e_wait_gone " Sub-List "
edit_screen
wait_counter "0003:0003"
expect_eq "$(highlight_row)" 6 "highlight on the part left on the Sub-List"

e2e_keys F2
e2e_wait "Search by Comment Text"
e2e_keys F4
e2e_wait "Enter Search Text"
e2e_keys "Dry" Enter
e2e_wait " Sub-List "
# Two matches, the second highlighted; the Comment stands right after the Description.
wait_counter "0002:0002"
expect_eq "$(list_row 1)" "BOLT-M6         " "first Comment match"
expect_eq "$(list_row 2)" "NUT-M6          " "second Comment match"
e2e_row 4 | grep -qF "HEX BOLT M6      KEEP DRY ZINC" || fail "the Comment is not after the Description"
e2e_keys Up
wait_counter "0002:0001"
e2e_keys F10
e2e_wait_gone " Sub-List "
edit_screen
wait_counter "0003:0001"
expect_eq "$(highlight_row)" 4 "highlight after the Comment search"

# A text that matches nothing: "NO Text Match Found", the box asks again; blanks close it.
e2e_keys F2
e2e_wait "Search by Description"
e2e_keys F3
e2e_wait "Enter Search Text"
e2e_keys "gear" Enter
e2e_wait "NO Text Match Found"
e2e_keys Enter
e2e_wait_gone "NO Text Match Found"
expect_screen "Enter Search Text"
e2e_keys "   " Enter
e2e_wait_gone "Enter Search Text"
expect_screen "Search by Description"
e2e_keys F10
e2e_wait_gone "Search by Description"
wait_counter "0003:0001"

# ---- 5. Quantities adjusted: Enter on the highlighted part, -5; then +12 on another ------
e2e_keys Enter
e2e_wait "Adj."
expect_eq "$(e2e_cells 7 35 16)" "BOLT-M6         " "the part Enter opened"
e2e_keys "-5" F3
e2e_wait_for "BOLT-M6 quantity after -5" 95 int_field 1 $E2E_AT_QTY
# The form is cleared; the next part number typed is loaded and adjusted by 12.
e2e_wait_for "part number field after the save" "                " e2e_cells 7 35 16
e2e_keys "nut-m6" Enter
e2e_wait "Adj."
e2e_keys "12" Enter
e2e_wait_for "quantity on the form" "20  " e2e_cells 14 35 4
e2e_keys F3
e2e_wait_for "NUT-M6 quantity after 12" 20 int_field 2 $E2E_AT_QTY
expect_eq "$(int_field 0 $E2E_AT_QTY)" 40 "SPRING-10 quantity"
expect_eq "$(records)" 3 "records after the adjustments"

# ---- 6. A part marked deleted (F5, Y), the list shows <D>, then CleanUp (F3) ------------
e2e_wait_for "part number field after the save" "                " e2e_cells 7 35 16
e2e_keys "spring-10" Enter
e2e_wait "Adj."
e2e_keys F5
e2e_wait "Delete this Partnumber ? [Y/N] N"
e2e_keys y
e2e_wait_for "deleted mark" "<D>" field 0 $E2E_AT_LASTMODIFIED
e2e_keys F10
edit_screen
# Only the mark changed: every other byte of the record is as it was.
check_record 0 SPRING-10 "BIG SPRING 10MM" SPRINGCO NUTCO "ORDER MORE" C3 5 40 "$E2E_MONEY_1" "$E2E_MONEY_1_5" "<D>"
e2e_keys C-Right
e2e_wait "Last Modified"
e2e_row 6 | grep -qF "<D>" || fail "the list does not show <D> for SPRING-10"
e2e_keys C-Left
e2e_wait_gone "Last Modified"
cp "$DB" "$WORK/before-cleanup.db"
# A private database stays private when its cleaned-up copy replaces it. Its journal is
# made private with it: one more open than the database is not the database's own.
chmod 600 "$DB" "$WORK/PARTFILE.JNL"

e2e_keys F3
e2e_wait "Press any key to continue"
expect_screen "Cleaning Up Database"
expect_screen "Stock Records Retained : 2"
expect_screen "Stock Records Removed  : 1"
expect_screen "Done !"
e2e_keys Enter
e2e_wait_gone "Cleaning Up Database"
edit_screen
wait_counter "0002:0002"
expect_no_screen "SPRING-10"
# The two retained records, byte for byte, in their order; no copy left behind.
cmp -s "$DB" <(dd if="$WORK/before-cleanup.db" bs=115 skip=1 2>/dev/null) || fail "the database after CleanUp"
[ -e "$WORK/PARTFILE.TMP" ] && fail "the copy PARTFILE.TMP was left behind"
expect_eq "$(stat -c %a "$DB")" 600 "permission bits of the database after CleanUp"

# ---- 7. A part saved by its number alone; the form left with a change, N then Y ---------
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_keys "gadget" Enter
e2e_wait "F3 SAVE"
e2e_keys F3
e2e_wait_for "records after saving a part by its number" 3 records
check_record 2 GADGET "" "" "" "" "" 1 0 "$E2E_MONEY_0" "$E2E_MONEY_0" "$TODAY"
e2e_keys F10
edit_screen
# The highlight follows the last part saved: Enter opens GADGET. A change, F10, N: the
# file stays as it was.
cp "$DB" "$WORK/before-n.db"
e2e_keys Enter
e2e_wait "Storage Loc. :"
expect_eq "$(e2e_cells 7 35 16)" "GADGET          " "the part Enter opened"
e2e_keys "+7" F10
e2e_wait "Save This Item ?  [Y/N] Y"
e2e_keys n
edit_screen
cmp -s "$DB" "$WORK/before-n.db" || fail "the database after declining the save"
# Again, and Y this time: saved, the other parts untouched.
e2e_keys Enter
e2e_wait "Storage Loc. :"
expect_eq "$(e2e_cells 7 35 16)" "GADGET          " "the part Enter opened the second time"
e2e_keys "4" F10
e2e_wait "Save This Item ?  [Y/N] Y"
e2e_keys y
e2e_wait_for "GADGET quantity after Y" 4 int_field 2 $E2E_AT_QTY
edit_screen
check_record 2 GADGET "" "" "" "" "" 1 4 "$E2E_MONEY_0" "$E2E_MONEY_0" "$TODAY"
cmp -s <(head -c 230 "$DB") <(head -c 230 "$WORK/before-n.db") || fail "the other parts after Y"

# ---- 8. F10: exit code 0, the terminal as it was, nothing on standard error -------------
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after F10"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error"
expect_eq "$(e2e_records "$DB")" 3 "records at the end"

# ---- 9. Abort in an error box: a database in a missing directory ------------------------
t send-keys -t e2e "clear; echo MARKER-ABORT" Enter
e2e_wait MARKER-ABORT
e2e_run_checked "missing/stock"
e2e_wait "Path NOT Found"
expect_screen "Abort"
expect_screen "Retry"
e2e_keys x Enter
sleep 0.2
expect_screen "Path NOT Found"
e2e_keys a
expect_eq "$(e2e_exit_code)" 0 "exit code after Abort"
expect_terminal_restored
expect_screen MARKER-ABORT
[ -e "$WORK/missing" ] && fail "the missing directory was made"
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error"

# ---- 10. A stock of 100 parts: paging, panning, finding ---------------------------------
# Written in reverse order (the index sorts them); parts 7, 27, 47, 67 and 87 are springs.
for ((i = 100; i >= 1; i--)); do
    if ((i % 20 == 7)); then d="SPRING $i"; else d="WASHER M$i"; fi
    e2e_record "$(printf 'P-%04d' "$i")" "$d" "ACME SUPPLY" "BOLTS R US" "KEEP DRY" \
        "$E2E_MONEY_12_5" "$E2E_MONEY_2_5" "$i" 5 " 1-Mar-2026" A12
done >"$DB"
expect_eq "$(e2e_records "$DB")" 100 "records of the stock of 100"
t send-keys -t e2e "clear; echo MARKER-STOCK" Enter
e2e_wait MARKER-STOCK
e2e_run_checked
e2e_wait_running
edit_screen
# The middle part, 51, on the 11th list row: rows show parts 41-60.
wait_counter "0100:0051"
expect_eq "$(list_row 1)" "P-0041          " "first row"
expect_eq "$(list_row 11)" "P-0051          " "11th row"
expect_eq "$(list_row 20)" "P-0060          " "last row"
e2e_row 1 | grep -q "F1 Add" || fail "no command bar"
expect_eq "$(highlight_row)" 14 "highlight at the start"

e2e_keys NPage
wait_counter "0100:0070"
expect_eq "$(list_row 1)" "P-0060          " "first row after PgDn"
e2e_keys NPage
wait_counter "0100:0091"
expect_eq "$(list_row 20)" "P-0100          " "last row after the second PgDn"
e2e_keys PPage
wait_counter "0100:0072"
e2e_keys End
wait_counter "0100:0100"
e2e_keys Home
wait_counter "0100:0001"
expect_eq "$(list_row 1)" "P-0001          " "first row after Home"
e2e_row 25 | grep -q "Scroll" || fail "no scroll indicators"

# Panned to the last column and back.
e2e_keys Right Right Right
e2e_wait "Last Modified"
e2e_row 4 | grep -q "1-Mar-2026" || fail "Last Modified not shown at the last pan column"
e2e_row 25 | grep -q "←" || fail "no left pan indicator"
e2e_keys C-Left
e2e_wait "Description"
expect_no_screen "Last Modified"
e2e_row 4 | grep -q "WASHER M1 " || fail "panned back: no Description"

# A part number typed in lower case: the part found is on the 11th row.
e2e_keys F2
e2e_wait "Search by Part Number"
e2e_keys F2
e2e_wait "Find Part Number"
e2e_keys "p-0042" Enter
wait_counter "0100:0042"
expect_no_screen "Find Part Number"
expect_eq "$(list_row 11)" "P-0042          " "the found part's row"

# A Description search over the hundred: five springs, the third highlighted; the one
# left on the Sub-List comes back on the 11th row.
e2e_keys F2
e2e_wait "Search by Description"
e2e_keys F3
e2e_wait "Enter Search Text"
e2e_keys "spring" Enter
e2e_wait " Sub-List "
wait_counter "0005:0003"
for k in 1 2 3 4 5; do
    expect_eq "$(list_row $k)" "$(printf 'P-%04d          ' $((k * 20 - 13)))" "Sub-List row $k"
done
expect_eq "$(list_row 6)" "                " "Sub-List row 6"
e2e_keys Down Enter
e2e_wait_gone " Sub-List "
wait_counter "0100:0067"
expect_screen " Edit "
expect_eq "$(list_row 11)" "P-0067          " "the part left on the Sub-List"
expect_eq "$(highlight_row)" 14 "highlight on the part left on the Sub-List"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the stock of 100"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error with the stock of 100"

e2e_pass
