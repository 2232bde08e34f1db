#!/usr/bin/env bash
# Reports from the EDIT screen: F4, the Master Parts File written and printed at once, a
# Sub-List printed with F4, the Totals window printed twice; then no printer at all.
# The printer is a file in the work directory.
source "$(dirname "$0")/lib.sh" "$1"

# ---- A small database, written record by record (115 bytes each) ----------------------

# A text field: its length byte, then the text blank-padded to the field's width.
field() {
    local width=$1 value=$2
    printf "\\x$(printf %02x ${#value})"
    printf "%-${width}s" "$value"
}
int16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
# number description supplier1 supplier2 comment cost price qty min lastModified location
# (cost and price as the six bytes of the money format, in printf escapes)
record() {
    field 16 "$1"; field 16 "$2"; field 12 "$3"; field 12 "$4"; field 20 "$5"
    printf "$6"; printf "$7"; int16 "$8"; int16 "$9"; field 11 "${10}"; field 5 "${11}"
}
R0='\x00\x00\x00\x00\x00\x00'
R1='\x81\x00\x00\x00\x00\x00'       # 1.0
R2_5='\x82\x00\x00\x00\x00\x20'     # 2.5
R12_5='\x84\x00\x00\x00\x00\x48'    # 12.5
pad16() { printf "%-16s" "$1"; }
{
    record "$(pad16 GEAR-40)" "$(pad16 'GEAR 40 TEETH')" "GEARWORKS   " "ACME        " "BRASS               " "$R12_5" "$R12_5" 3 1 " 1-Mar-2026" "D4   "
    record "$(pad16 BOLT-M6)" "$(pad16 'BOLT M6X20')" "ACME        " "BOLTCO      " "                    " "$R1" "$R2_5" 120 50 "28-Feb-2026" "A1   "
    record "$(pad16 SPRING-10)" "$(pad16 'BIG SPRING 10MM')" "SPRINGCO    " "            " "ORDER MORE          " "$R1" "$R2_5" 0 5 " 1-Mar-2026" "C3   "
    record "$(pad16 NUT-M6)" "$(pad16 'NUT M6')" "BOLTCO      " "ACME        " "DISCONTINUED        " "$R0" "$R1" 3 10 "<D>" "A2   "
    record "$(pad16 WASHER-6)" "$(pad16 'WASHER 6MM')" "ACME        " "            " "BOX OF 500          " "$R0" "$R0" 500 100 " 1-Mar-2026" "B12  "
} > "$WORK/PARTFILE.DB"
expect_eq "$(stat -c %s "$WORK/PARTFILE.DB")" 575 "size of the test database"
database_sum="$(md5sum < "$WORK/PARTFILE.DB")"

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
# Waits until a file has grown to the size, up to 10 seconds.
wait_size() {
    local file="$1" size="$2" i
    for ((i = 0; i < 200; i++)); do
        [ "$(size_of "$file")" = "$size" ] && return 0
        sleep 0.05
    done
    fail "$file has $(size_of "$file") bytes, not $size"
}

# ---- 1. Printing to a file printer ---------------------------------------------------
PRINTER="$WORK/printer.out"
E2E_ENV="BRANTOK_PRINTER=$PRINTER" e2e_start
e2e_wait_running
e2e_wait " Edit "

e2e_keys F4
e2e_wait "Create Reports"
expect_screen "Master Parts File"
expect_screen "Totals Summary"
# The selected entry: yellow on green.
e2e_screen_colours | sed -n 11p | grep -qF $'\e[' || fail "no colours on the menu's first entry"

# The Master Parts File: written and printed at once, no question asked.
e2e_keys Enter
e2e_wait "Press any key to continue"
expect_screen "Total Records Output  : 5"
expect_screen "Records to Cleanup    : 1"
expect_screen "Print Filename : MASTER.LST"
[ -s "$WORK/MASTER.LST" ] || fail "no MASTER.LST"
cmp -s "$WORK/MASTER.LST" "$PRINTER" || fail "the printer did not get MASTER.LST byte for byte"
head -c 1 "$WORK/MASTER.LST" | od -An -tx1 | grep -q 12 || fail "MASTER.LST does not begin with DC2"
grep -qa "   Total Part Numbers   : 5" "$WORK/MASTER.LST" || fail "MASTER.LST has no totals page"
master=$(size_of "$WORK/MASTER.LST")
e2e_keys Enter
e2e_wait_gone "Press any key to continue"
e2e_wait "Create Reports"

# Depleted Stock: a Sub-List of the two parts below their minimum, printed with F4.
e2e_keys Down Enter
e2e_wait " Sub-List "
expect_screen "NUT-M6"
expect_screen "SPRING-10"
expect_no_screen "WASHER-6"
e2e_keys F4
e2e_wait "Press any key to continue"
[ -s "$WORK/DEPLETED.LST" ] || fail "no DEPLETED.LST"
depleted=$(size_of "$WORK/DEPLETED.LST")
wait_size "$PRINTER" $((master + depleted))
cmp -s <(cat "$WORK/MASTER.LST" "$WORK/DEPLETED.LST") "$PRINTER" || fail "the printer did not get DEPLETED.LST"
grep -qa "Summary" "$WORK/DEPLETED.LST" && fail "a Sub-List printout has a totals page"
e2e_keys Enter
e2e_wait_gone "Press any key to continue"
expect_screen " Sub-List "
e2e_keys F10
e2e_wait "Create Reports"

# Totals Summary: the window, printed twice with F4.
e2e_keys Up Up Enter
e2e_wait "Price of Stock Output"
expect_screen "Print Filename : TOTALS.LST"
expect_screen "Total Records Output  : 4"
[ -s "$WORK/TOTALS.LST" ] || fail "no TOTALS.LST"
totals=$(size_of "$WORK/TOTALS.LST")
e2e_keys F4
wait_size "$PRINTER" $((master + depleted + totals))
e2e_wait_gone "Strike"
e2e_keys F4
wait_size "$PRINTER" $((master + depleted + 2 * totals))
cmp -s <(cat "$WORK/MASTER.LST" "$WORK/DEPLETED.LST" "$WORK/TOTALS.LST" "$WORK/TOTALS.LST") "$PRINTER" ||
    fail "the printer did not get TOTALS.LST twice"
e2e_wait_gone "Strike"
e2e_keys F10
e2e_wait_gone "Price of Stock Output"
e2e_wait "Create Reports"
e2e_keys F10
e2e_wait_gone "Create Reports"
e2e_wait " Edit "
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_eq "$(md5sum < "$WORK/PARTFILE.DB")" "$database_sum" "the database after printing"

# ---- 2. No printer: the box before the first line, the print file kept ----------------
rm -f "$WORK/MASTER.LST"
e2e_kill_server
E2E_ENV="BRANTOK_PRINTER=" e2e_start
e2e_wait_running
e2e_wait " Edit "
e2e_keys F4
e2e_wait "Create Reports"
e2e_keys Enter
e2e_wait "Printer OFF LINE ?"
expect_screen "Abort"
expect_screen "Retry"
e2e_keys r
sleep 0.2
expect_screen "Printer OFF LINE ?"
e2e_keys a
e2e_wait "Press any key to continue"
expect_eq "$(size_of "$WORK/MASTER.LST")" "$master" "the print file after Abort"
e2e_keys Enter
e2e_wait "Create Reports"
e2e_keys F10
e2e_wait " Edit "
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_eq "$(md5sum < "$WORK/PARTFILE.DB")" "$database_sum" "the database after the printer box"

e2e_pass
