#!/usr/bin/env bash
# The EDIT screen over 100 parts: the start position, paging and the counter, panning to
# the last column and back, a part number found in lower case, a Description search
# whose Sub-List hands a part back to the EDIT screen, and F10.
source "$(dirname "$0")/lib.sh" "$1"

# One 115-byte record: texts as a length byte and their characters, 16-bit numbers
# little-endian, Cost 12.50 and Price 20.00 as six-byte reals.
text() {   # text CAPACITY STRING: the length byte, the string padded to the capacity
    local cap=$1 s=$2
    printf "\\$(printf '%03o' "$cap")"
    printf "%-${cap}s" "$s"
}
int16() { printf "\\$(printf '%03o' $(($1 & 255)))\\$(printf '%03o' $((($1 >> 8) & 255)))"; }
record() {   # record NUMBER DESCRIPTION COMMENT QTY
    text 16 "$1"
    text 16 "$2"
    text 12 "ACME SUPPLY"
    text 12 "BOLTS R US"
    text 20 "$3"
    printf '\204\0\0\0\0\110'   # 12.5
    printf '\205\0\0\0\0\040'   # 20.0
    int16 "$4"
    int16 5
    text 11 " 1-Mar-2026"
    text 5 "A12"
}

# Written in reverse order: the index sorts them.
for ((i = 100; i >= 1; i--)); do
    n=$(printf 'P-%04d' "$i")
    if ((i % 20 == 7)); then d="SPRING $i"; else d="WASHER M$i"; fi
    record "$n" "$d" "KEEP DRY" "$i"
done >"$WORK/PARTFILE.DB"
expect_eq "$(stat -c %s "$WORK/PARTFILE.DB")" 11500 "database size"

row_of() { e2e_row "$1"; }
# Columns 70-78 of the status row, counted in characters (glyphs take several bytes).
counter() { e2e_row 25 | LC_ALL=C.UTF-8 sed -E 's/^.{69}(.{9}).*/\1/'; }
wait_counter() {
    local want="$1" i
    for ((i = 0; i < 200; i++)); do
        [ "$(counter)" = "$want" ] && return 0
        sleep 0.05
    done
    fail "counter: expected $want, got $(counter)"
}

e2e_start
e2e_wait "0100:0051"
expect_screen " Edit "
expect_screen "Part Number"
# Rows 4-23 show parts 41-60; part 51 is on the 11th row.
row_of 4 | grep -q "P-0041" || fail "first row is not P-0041"
row_of 14 | grep -q "P-0051" || fail "11th row is not P-0051"
row_of 23 | grep -q "P-0060" || fail "last row is not P-0060"
row_of 1 | grep -q "F1 Add" || fail "no command bar"
e2e_screen_colours | sed -n 14p | grep -q "42m" || fail "the highlight bar is not green"

e2e_keys NPage
wait_counter "0100:0070"
row_of 4 | grep -q "P-0060" || fail "PgDn: first row is not P-0060"
e2e_keys NPage
wait_counter "0100:0091"
row_of 23 | grep -q "P-0100" || fail "PgDn: last row is not P-0100"
e2e_keys PPage
wait_counter "0100:0072"
e2e_keys End
wait_counter "0100:0100"
e2e_keys Home
wait_counter "0100:0001"
row_of 4 | grep -q "P-0001" || fail "Home: first row is not P-0001"
e2e_row 25 | grep -q "Scroll" || fail "no scroll indicators"

# Pan to the last column and back.
e2e_keys Right Right Right
e2e_wait "Last Modified"
row_of 4 | grep -q "1-Mar-2026" || fail "Last Modified not shown at the last pan column"
e2e_row 25 | grep -q "←" || fail "no left pan indicator"
e2e_keys C-Left
e2e_wait "Description"
expect_no_screen "Last Modified"
row_of 4 | grep -q "WASHER M1 " || fail "panned back: no Description"

# F2 F2: a part number typed in lower case.
e2e_keys F2
e2e_wait "Search by Part Number"
e2e_keys F2
e2e_wait "Find Part Number"
e2e_keys "p-0042" Enter
wait_counter "0100:0042"
expect_no_screen "Find Part Number"
row_of 14 | grep -q "P-0042" || fail "the found part is not on the 11th row"

# A Description search: parts 7, 27, 47, 67, 87 are springs.
e2e_keys F2
e2e_wait "Search by Description"
e2e_keys F3
e2e_wait "Enter Search Text"
e2e_keys "spring" Enter
e2e_wait " Sub-List "
wait_counter "0005:0003"
for n in 0007 0027 0047 0067 0087; do expect_screen "P-$n"; done
expect_no_screen "P-0042"
e2e_keys Down Enter
e2e_wait_gone " Sub-List "
wait_counter "0100:0067"
expect_screen " Edit "
row_of 14 | grep -q "P-0067" || fail "the part left on the Sub-List is not highlighted"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
e2e_pass
