#!/usr/bin/env bash
# Every help page, each reached with F9 from its own screen or box, and closed again: the
# EDIT screen, the Edit / Add form, the search menu, the Find Part Number box, the
# Description and Comment search boxes, a Sub-List, Create Reports, Select Report Field,
# the reports' text entry boxes and the Totals window; then the information screen.
# Each page keeps the calling screen's two key bars, shows its own title over a blinking
# bottom line, and the key that closes it goes no further: the screen beneath comes back as
# it was. The information screen shows the program's and the database's figures, a part
# marked deleted counted, and the size of a program file in the current directory.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
DB="$WORK/PARTFILE.DB"
E2E_STDERR="$WORK/stderr"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 " 1-Mar-2026" A1
    e2e_record NUT-M6 "NUT M6" BOLTCO ACME "KEEP DRY" "$E2E_MONEY_0" "$E2E_MONEY_1" 3 10 " 1-Mar-2026" A2
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
} >"$DB"
database_sum="$(md5sum <"$DB")"

FRAME_TOP="╔══════════════════════════════════════════════════════════════════════════════╗"
# help TITLE CLOSE-KEY [LINE...]: F9 on the screen now shown opens the page titled TITLE
# (none for the EDIT screen's) with the LINEs on it; CLOSE-KEY closes it, and the screen
# is again exactly what it was, the cursor shown or hidden as it was, and where it was.
help() {
    local title="$1" close="$2" before cursor line
    shift 2
    sleep 0.2
    before="$(e2e_screen)"
    cursor="$(t display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}')"
    e2e_keys F9
    e2e_wait "Press any key to return to Previous Screen"
    expect_eq "$(e2e_row 2)" "$FRAME_TOP" "the help frame's top"
    expect_eq "$(e2e_row 1)" "$(sed -n 1p <<<"$before")" "row 1 under the help page"
    expect_eq "$(e2e_row 25)" "$(sed -n 25p <<<"$before")" "row 25 under the help page"
    if [ -n "$title" ]; then
        expect_eq "$(e2e_row 3)" "║$(printf '%*s' $(((78 - ${#title}) / 2)) '')$title$(printf '%*s' $((78 - ${#title} - (78 - ${#title}) / 2)) '')║" "title line"
    fi
    for line in "$@"; do expect_screen "$line"; done
    e2e_screen_colours | grep "Press any key to return" | grep -qE $'\x1b\\[([0-9]+;)*5(;[0-9]+)*m' \
        || fail "the bottom line of the help page '$title' does not blink"
    expect_eq "$(e2e_flag cursor_flag)" 0 "cursor while the help page shows"
    e2e_keys "$close"
    e2e_wait_gone "Press any key to return to Previous Screen"
    sleep 0.2
    expect_eq "$(e2e_screen)" "$before" "the screen after the help page '$title'"
    # (Where the cursor is hidden its place does not matter.)
    local now
    now="$(t display -p -t e2e '#{cursor_flag} #{cursor_x},#{cursor_y}')"
    [ "${cursor%% *}" = 0 ] && now="${now%% *} ${cursor#* }"
    # The pages of the report menu and its field choice give back the normal cursor
    # shape, visible, whatever the box had.
    [ -n "${CURSOR_SHOWN_AFTER:-}" ] && cursor="1 ${cursor#* }" && now="${now%% *} ${cursor#* }"
    expect_eq "$now" "$cursor" "the cursor after the help page '$title'"
}

e2e_shell
e2e_run_checked
e2e_wait_running
e2e_wait "0003:0002"

# The highlight bar (yellow on green) on the list row of the part.
highlight_on() {   # screen-row part
    e2e_screen_colours | sed -n "$1p" | grep -qE $'\x1b\\[([0-9]+;)*42(;[0-9]+)*m[^\x1b]*(\x1b\\[[0-9;]*m)? *'"$2" \
        || fail "the highlight bar is not on $2"
}

# ---- The EDIT screen: the live counters; F10 closes the page and does not end the program
highlight_on 5 NUT-M6
help "" F10 "║  F1   - Add a new Partnumber to Database" "║  0003:0002 - 0003 = Total number of Partnumbers in the Database" \
    "║            - 0002 = Current view position within the Database" \
    "The maximun number of records allowed in the Database = 3000"
expect_screen " Edit "
highlight_on 5 NUT-M6

# ---- The Edit / Add form: blank for a new part, and on a loaded part's Quantity ----------
e2e_keys F1
e2e_wait "Storage Loc. :"
help "Help... Edit / Add Screen" x "use Clear/Cancel to clear the edit screen" \
    "Use the cursor keys to edit text within a field."
e2e_keys "nut-m6" Enter
e2e_wait "Adj."
help "Help... Edit / Add Screen" Enter
# The closing Enter went nowhere: still on Quantity, nothing changed, no question on F10.
e2e_keys F10
e2e_wait " Edit "
expect_no_screen "Save This Item"

# ---- The search menu, its Find Part Number box and both text boxes ---------------------
e2e_keys F2
e2e_wait "Search by Part Number"
help "Help... Display Search Options" F9 "Use this screen to select one of three search options." \
    "Note : Leading and Trailing spaces are ignored."
e2e_keys F2
e2e_wait "Find Part Number"
help "Help... Find Partnumber" F10 "Enter the Partnumber that you want to locate."
e2e_keys F10
e2e_wait_gone "Find Part Number"
e2e_keys F3
e2e_wait "Enter Search Text"
help 'Help... Find Search String "DESCRIPTION FIELD"' F3 \
    "the DESCRIPTION FIELD of the database.  If a string match is"
# A Sub-List of the Description search: its help shows the list's own count and position.
e2e_keys "m6" Enter
e2e_wait " Sub-List "
e2e_wait "0002:0002"
help "Help... Display Sub-List of Database" Enter \
    "║ 0002:0002  - 0002 = Total number of Partnumbers in the Sub-List" \
    "║            - 0002 = Current view position within the Sub-List" \
    "PRINTing"
e2e_keys Up
e2e_wait "0002:0001"
help "Help... Display Sub-List of Database" Up "║ 0002:0001  - 0002 = Total number of Partnumbers in the Sub-List"
e2e_keys F10
e2e_wait_gone " Sub-List "
e2e_wait "0003:0001"
e2e_keys F2
e2e_wait "Search by Comment Text"
e2e_keys F4
e2e_wait "Enter Search Text"
help 'Help... Find Search String "COMMENT TEXT FIELD"' Escape \
    "the COMMENT TEXT FIELD of the database.  If a string match is"
e2e_keys F10
e2e_wait_gone "Enter Search Text"
e2e_keys F10
e2e_wait_gone "Search by Part Number"

# ---- Create Reports, Select Report Field, the text entry boxes, the Totals window --------
e2e_keys F4
e2e_wait "Create Reports"
CURSOR_SHOWN_AFTER=1 help "Help... View / Print Reports" Enter "The MASTER PARTS LIST report will automatically"
e2e_keys Down Down Enter
e2e_wait "Select Report Field"
CURSOR_SHOWN_AFTER=1 help "Help... View / Print By Selected Fields" Down "SUPPLIER FIELDS will search for a text string match from within"
e2e_keys Enter
e2e_wait "Enter Location Text"
help "Help... Enter a TEXT STRING" F10 "Return to the previous screen, abandon text string entry"
e2e_keys F10
e2e_wait_gone "Enter Location Text"
e2e_keys Down Enter
e2e_wait "Enter Supplier Text"
help "Help... Enter a TEXT STRING" Enter
e2e_keys F10
e2e_wait_gone "Enter Supplier Text"
e2e_keys F10
e2e_wait_gone "Select Report Field"
e2e_keys Down Enter
e2e_wait "Enter Search Text"
help "Help... Enter a TEXT STRING" F9
e2e_keys F10
e2e_wait_gone "Enter Search Text"
e2e_keys Down Enter
e2e_wait "Price of Stock Output"
help "Help... Totals Summary" F4 "This screen is the summary of the entire database information" "Print the Totals Summary"
e2e_keys F10
e2e_wait_gone "Price of Stock Output"
e2e_keys F10
e2e_wait_gone "Create Reports"

# ---- The information screen: the database's figures; the closing key goes no further -----
sleep 0.2
before="$(e2e_screen)"
e2e_keys F6
e2e_wait "Corvandel - BRANTOK Inventory Program"
expect_screen "Program Name   : BRANTOK.EXE"
expect_screen "Version        : 1.5"
expect_screen "Author         : Arvenko"
expect_screen "Program Size   : $(stat -L -c %s "$BRANTOK") bytes"
expect_screen "Database Drive : C:"
expect_screen "Database Name  : PARTFILE.DB"
expect_screen "DataBase Size  : 345 bytes"
expect_screen "Total Records  : 3"
expect_screen "Free DB Space  : "
expect_screen "Press any key to return to Main Menu"
e2e_keys F10
e2e_wait_gone "Corvandel - BRANTOK Inventory Program"
e2e_wait " Edit "
sleep 0.2
expect_eq "$(e2e_screen)" "$before" "the EDIT screen after the information screen"

e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error"
expect_eq "$(md5sum <"$DB")" "$database_sum" "the database after the help pages"

# ---- Again with a part marked deleted (still counted) and a program file in the current
# directory, whose size is the one shown
e2e_record GEAR-40 "GEAR 40 TEETH" GEARWORKS "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 3 1 "<D>" D4 >>"$DB"
head -c 777 /dev/zero >"$WORK/brantok.exe"
t send-keys -t e2e "clear; echo MARKER-AGAIN" Enter
e2e_wait MARKER-AGAIN
e2e_run_checked
e2e_wait_running
e2e_wait "0004:0003"
e2e_keys F6
e2e_wait "Corvandel - BRANTOK Inventory Program"
expect_screen "Program Size   : 777 bytes"
expect_screen "DataBase Size  : 460 bytes"
expect_screen "Total Records  : 4"
e2e_keys Enter
e2e_wait_gone "Corvandel - BRANTOK Inventory Program"
e2e_wait " Edit "
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the second run"
expect_terminal_restored
expect_eq "$(e2e_size "$WORK/stderr")" 0 "bytes on standard error in the second run"
e2e_pass
