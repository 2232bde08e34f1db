#!/usr/bin/env bash
# Every report of the Create Reports box, printed to a file printer: the Master Parts File,
# Depleted Stock, the four Selected Field reports (Location, Supplier #1, Supplier #2,
# Comment), Description and the Totals Summary, each Sub-List printed with F4. Every print
# file is compared byte for byte with the layout built here from the records, and the
# printer must have received every file in turn; the Totals Summary is printed twice.
# Then the same database with no printer at all: the box before the first line, Retry
# and Abort, the print file kept.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
PRINTER="$WORK/printer.out"
TODAY="$(LC_ALL=C date +'%e-%b-%Y')"
E2E_STDERR="$WORK/stderr"
E2E_ENV="BRANTOK_PRINTER=$PRINTER UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"

# ---- The database: six parts, written out of order, one marked deleted -------------------
# Each part also as its print line (the fields as stored, money with two decimals).
declare -A LINE
part() {   # number description supplier1 supplier2 comment cost price qty min lastmodified location COST PRICE
    e2e_record "$1" "$2" "$3" "$4" "$5" "$6" "$7" "$8" "$9" "${10}" "${11}" >>"$DB"
    LINE[$1]="$(printf '   %-16s %-16s %-5s %7s %7s %4d %4d %-12s %-12s %-20s %s' \
        "$1" "$2" "${11}" "${12}" "${13}" "$8" "$9" "$3" "$4" "$5" "${10}")"
}
: >"$DB"
part GEAR-40 "GEAR 40 TEETH" GEARWORKS ACME BRASS "$E2E_MONEY_12_5" "$E2E_MONEY_12_5" 3 1 " 1-Mar-2026" D4 12.50 12.50
part BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 "28-Feb-2026" A1 1.00 2.50
part SPRING-10 "BIG SPRING 10MM" SPRINGCO "" "ORDER MORE" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 0 5 " 1-Mar-2026" C3 1.00 2.50
part NUT-M6 "NUT M6" BOLTCO ACME DISCONTINUED "$E2E_MONEY_0" "$E2E_MONEY_1" 3 10 "<D>" A2 0.00 1.00
part WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12 0.00 0.00
part SPRING-20 "SPRING 20MM" SPRINGCO ACME "KEEP DRY" "$E2E_MONEY_0_25" "$E2E_MONEY_0_75" 12 12 " 1-Mar-2026" C3 0.25 0.75
expect_eq "$(e2e_size "$DB")" 690 "size of the test database"
database_sum="$(md5sum <"$DB")"

# ---- The print file layout ------------------------------------------------------------
HEADING="   PART NUMBER      Description      Loc    \$ Cost \$ Price  Qty  Min Supplier #1  Supplier #2  Comment .........    Last Modified"
RULE="   $(printf '%.0s-' {1..126})"
page_header() {   # title page
    [ "$2" -gt 1 ] && printf '\f'
    printf '\022   Page %d      %s     ---    %s\n\r\r\n' "$2" "$1" "$TODAY"
    printf '\017%s\r\n%s\r\n' "$HEADING" "$RULE"
}
# A one-page Sub-List printout: the header, the parts' lines, the closing line.
sub_list_file() {   # title parts...
    local title="$1" p
    shift
    page_header "$title" 1
    for p in "$@"; do printf '%s\r\n' "${LINE[$p]}"; done
    printf '\f\022\r\n'
}
totals_page() {   # records cleanup pages bytes cost price
    printf '\022\n\n\n   Summary .....\n   Total Part Numbers   : %d\n   Parts to Cleanup     : %d\n   Total Pages          : %d\r\n' "$1" "$2" "$3"
    printf '   Database Filesize    : %d Bytes\r\n' "$4"
    printf '   Total Cost of Stock  : $%8s\n   Total Price of Stock : $%8s\n\f\022\r\n' "$5" "$6"
}
SORTED=(BOLT-M6 GEAR-40 NUT-M6 SPRING-10 SPRING-20 WASHER-6)
# Stock value of the parts not marked deleted: 3 x 12.50 + 120 x 1.00 + 12 x 0.25, and
# 3 x 12.50 + 120 x 2.50 + 12 x 0.75.
COST=160.50 PRICE=346.50

# Every print file as it must be, in the order the reports print them; the printer output
# must be all of them, one after the other.
printed=()
expect_print_file() {   # file expected-bytes-file
    cmp -s "$WORK/$1" "$2" || fail "$1 differs from its layout: $(cmp "$WORK/$1" "$2" 2>&1 | head -1)"
    cp "$WORK/$1" "$WORK/printed-${#printed[@]}"
    printed+=("$WORK/printed-${#printed[@]}")
}
expect_printer() {
    local total=0 f
    for f in "${printed[@]}"; do total=$((total + $(e2e_size "$f"))); done
    e2e_wait_for "bytes at the printer" "$total" e2e_size "$PRINTER"
    cmp -s <(cat "${printed[@]}") "$PRINTER" || fail "the printer did not get ${printed[*]##*/} in turn"
}

counter() { e2e_cells 25 70 9; }
list_row() { e2e_cells $(($1 + 3)) 3 16; }
# The Sub-List shows exactly these part numbers, in this order.
expect_sub_list() {   # count parts...
    e2e_wait " Sub-List "
    e2e_wait_for "Sub-List counter" "$(printf '%04d:%04d' "$1" $(($1 / 2 + 1)))" counter
    shift
    local k=1 p
    for p in "$@"; do
        expect_eq "$(list_row $k)" "$(printf '%-16s' "$p")" "Sub-List row $k"
        k=$((k + 1))
    done
    expect_eq "$(list_row $k)" "                " "Sub-List row $k"
}
# F4 on a Sub-List: the file written and printed, then any key back to the Sub-List.
print_sub_list() {   # file title parts...
    local file="$1" title="$2"
    shift 2
    rm -f "$WORK/$file"
    e2e_keys F4
    e2e_wait "Press any key to continue"
    expect_screen "Print Filename : $file"
    expect_screen "Total Records Output  : $#"
    sub_list_file "$title" "$@" >"$WORK/expected"
    expect_print_file "$file" "$WORK/expected"
    expect_printer
    e2e_keys Enter
    e2e_wait_gone "Press any key to continue"
    expect_screen " Sub-List "
}
menu_row_selected() {   # the screen row of the menu entry in yellow on green
    e2e_screen_colours | sed -n "$1p" | grep -q $'\e\\[[0-9;]*42m' || fail "menu row $1 is not selected"
}

e2e_shell
e2e_run_checked
e2e_wait_running
e2e_wait "0006:0004"
e2e_keys F4
e2e_wait "Create Reports"
menu_row_selected 11

# ---- Master Parts File: written and printed at once -----------------------------------
e2e_keys Enter
e2e_wait "Press any key to continue"
expect_screen "Total Records Output  : 6"
expect_screen "Records to Cleanup    : 1"
expect_screen "Total Pages Output    : 1"
expect_screen "Database Filesize     : 690"
expect_screen "Cost of Stock Output  : \$  $COST"
expect_screen "Price of Stock Output : \$  $PRICE"
expect_screen "Print Filename : MASTER.LST"
{
    page_header MASTER.LST 1
    for p in "${SORTED[@]}"; do printf '%s\r\n' "${LINE[$p]}"; done
    page_header MASTER.LST 2
    totals_page 6 1 2 690 "$COST" "$PRICE"
} >"$WORK/expected"
expect_print_file MASTER.LST "$WORK/expected"
expect_printer
e2e_keys Enter
e2e_wait_gone "Press any key to continue"
e2e_wait "Create Reports"
menu_row_selected 11

# ---- Depleted Stock: below their minimum, the deleted part included ----------------------
e2e_keys Down Enter
expect_sub_list 2 NUT-M6 SPRING-10
print_sub_list DEPLETED.LST DEPLETED.LST NUT-M6 SPRING-10
e2e_keys F10
e2e_wait_gone " Sub-List "
e2e_wait "Create Reports"
menu_row_selected 14

# ---- Selected Field: Location, Supplier #1, Supplier #2, Comment ----------------------
e2e_keys Down Enter
e2e_wait "Select Report Field"
field_report() {   # downs prompt text file count parts...
    local downs=$1 prompt=$2 text=$3 file=$4 i
    shift 4
    for ((i = 0; i < downs; i++)); do e2e_keys Down; done
    e2e_keys Enter
    e2e_wait "$prompt"
    e2e_keys "$text" Enter
    expect_sub_list "$@"
    shift
    print_sub_list "$file" "$file" "$@"
    # Enter hands back a position: the text box closes, the field choice shows again.
    e2e_keys Enter
    e2e_wait_gone " Sub-List "
    e2e_wait "Select Report Field"
}
field_report 0 "Enter Location Text" c3 LOCATION.LST 2 SPRING-10 SPRING-20
field_report 1 "Enter Supplier Text" acme SUPPLIER.LST 2 BOLT-M6 WASHER-6
# Supplier #2: the same print file; on screen Supplier #2 stands before Supplier #1.
e2e_keys Down Enter
e2e_wait "Enter Supplier Text"
e2e_keys " Acme " Enter
expect_sub_list 3 GEAR-40 NUT-M6 SPRING-20
e2e_row 4 | grep -qF "GEAR 40 TEETH    D4      12.50   12.50    3    1 ACME " || fail "Supplier #2 is not the first supplier column"
e2e_keys Right
e2e_wait "Supplier #2  Supplier #1"
e2e_row 4 | grep -qF "ACME         GEARWORKS" || fail "the panned row of GEAR-40"
e2e_keys C-Left
e2e_wait_gone "Supplier #2  Supplier #1"
print_sub_list SUPPLIER.LST SUPPLIER.LST GEAR-40 NUT-M6 SPRING-20
e2e_keys F10
e2e_wait_gone " Sub-List "
e2e_wait "Select Report Field"
field_report 1 "Enter Comment Text" dry COMMENT.LST 2 BOLT-M6 SPRING-20
# No match: "NO Text Match Found", and the box asks again; blanks close it.
e2e_keys Enter
e2e_wait "Enter Comment Text"
e2e_keys "nothing" Enter
e2e_wait "NO Text Match Found"
e2e_keys Enter
e2e_wait_gone "NO Text Match Found"
expect_screen "Enter Comment Text"
e2e_keys "  " Enter
e2e_wait_gone "Enter Comment Text"
expect_screen "Select Report Field"
e2e_keys F10
e2e_wait_gone "Select Report Field"
menu_row_selected 15

# ---- Description --------------------------------------------------------------------
e2e_keys Down Enter
e2e_wait "Enter Search Text"
e2e_keys "spring" Enter
expect_sub_list 2 SPRING-10 SPRING-20
print_sub_list DESCRIPT.LST DESCRIPT.LST SPRING-10 SPRING-20
e2e_keys Enter
e2e_wait_gone " Sub-List "
e2e_wait "Create Reports"
expect_no_screen "Enter Search Text"
menu_row_selected 16

# ---- Totals Summary: the window, printed with F4 -------------------------------------
e2e_keys Down Enter
e2e_wait "Price of Stock Output"
expect_screen "Print Filename : TOTALS.LST"
expect_screen "Total Records Output  : 5"
expect_screen "Records to Cleanup    : 1"
expect_screen "Total Pages Output    : 1"
expect_screen "Cost of Stock Output  : \$  $COST"
{
    page_header TOTALS.LST 1
    totals_page 5 1 1 690 "$COST" "$PRICE"
} >"$WORK/expected"
expect_eq "$(e2e_size "$PRINTER")" "$(cat "${printed[@]}" | wc -c)" "printer before F4 in the Totals window"
e2e_keys F4
expect_print_file TOTALS.LST "$WORK/expected"
expect_printer
# F4 again: the same file to the printer a second time.
e2e_wait_gone "Strike"
e2e_keys F4
expect_print_file TOTALS.LST "$WORK/expected"
expect_printer
e2e_wait_gone "Strike"
e2e_keys F10
e2e_wait_gone "Price of Stock Output"
e2e_wait "Create Reports"
menu_row_selected 17
e2e_keys Down
menu_row_selected 11
e2e_keys F10
e2e_wait_gone "Create Reports"
e2e_wait "0006:0004"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error"
expect_eq "$(md5sum <"$DB")" "$database_sum" "the database after the reports"
expect_eq "$(ls "$WORK"/*.LST | wc -l)" 7 "print files"

# ---- No printer: the box before the first line; Retry asks again, Abort keeps the file --
master="$(e2e_size "$WORK/MASTER.LST")"
rm -f "$WORK/MASTER.LST"
e2e_kill_server
E2E_ENV="BRANTOK_PRINTER= UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
e2e_shell
e2e_run_checked
e2e_wait_running
e2e_wait "0006:0004"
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
expect_eq "$(e2e_size "$WORK/MASTER.LST")" "$master" "the print file after Abort"
e2e_keys Enter
e2e_wait "Create Reports"
e2e_keys F10
e2e_wait "0006:0004"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code with no printer"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error with no printer"
expect_eq "$(md5sum <"$DB")" "$database_sum" "the database after the printer box"

e2e_pass
