#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT sent by kill on every kind of screen: each run saves a part
# first, goes to the screen and is sent the signal there. The program must end by that
# signal with the terminal as the shell had it, the shell's screen back, and the database
# a whole number of records holding everything saved before the signal. Each signal goes
# over all the screens in its own tmux server; the three run side by side.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"

# ---- The database: six parts, two of them marked deleted -------------------------------
field() { printf "\\x$(printf %02x "$1")%-$1s" "$2"; }
record() {   # number description comment qty lastModified
    field 16 "$1"; field 16 "$2"; field 12 "ACME"; field 12 ""; field 20 "$3"
    printf '\x84\x00\x00\x00\x00\x48\x85\x00\x00\x00\x00\x20'   # cost 12.50, price 20.00
    printf "\\x$(printf %02x "$4")\\x00\\x05\\x00"                 # qty, minimum 5
    printf "\\x$(printf %02x ${#5})%-11s" "$5"
    field 5 "A1"
}
{
    record BOLT-M6 "BOLT M6X20" "KEEP DRY" 120 " 1-Mar-2026"
    record GONE-1 "OLD SPRING" "" 0 "<D>"
    record SPRING-10 "BIG SPRING 10MM" "ORDER MORE" 2 " 1-Mar-2026"
    record NUT-M6 "NUT M6" "KEEP DRY" 40 "28-Feb-2026"
    record GONE-2 "WASHER 5MM" "" 0 "<D>"
    record WASHER-6 "WASHER 6MM" "BOX OF 500" 3 " 1-Mar-2026"
} >base.db
{
    record BOLT-M6 "BOLT M6X20" "KEEP DRY" 120 " 1-Mar-2026"
    record SPRING-10 "BIG SPRING 10MM" "ORDER MORE" 2 " 1-Mar-2026"
    record NUT-M6 "NUT M6" "KEEP DRY" 40 "28-Feb-2026"
    record WASHER-6 "WASHER 6MM" "BOX OF 500" 3 " 1-Mar-2026"
} >cleaned.db
expect_eq "$(stat -c %s base.db)" 690 "size of the test database"

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
wait_size() {
    local i
    for ((i = 0; i < 200; i++)); do
        [ "$(size_of "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    fail "$1 has $(size_of "$1") bytes, not $2"
}

# ---- The screens: how each is reached from the EDIT screen, and what shows it ----------
# The printer each run uses: a file, none at all, or a command that takes nothing for a
# while (the program then waits on the printer with its print window up).
printer_for() {
    case "$1" in
        error_box) echo "" ;;
        printing) echo "|sleep 3" ;;
        *) echo "$WORK/printer.out" ;;
    esac
}

reach() {
    case "$1" in
        edit_screen) ;;
        form_typing)
            e2e_keys F1
            e2e_wait "Storage Loc. :"
            e2e_keys "half-typ"
            e2e_wait "half-typ" ;;
        save_prompt)
            e2e_keys F1
            e2e_wait "Storage Loc. :"
            e2e_keys "unsaved" Enter "not kept" F10
            e2e_wait "Save This Item ?  [Y/N] Y" ;;
        search_menu)
            e2e_keys F2
            e2e_wait "Search by Part Number" ;;
        find_box)
            e2e_keys F2
            e2e_wait "Search by Part Number"
            e2e_keys F2
            e2e_wait "Find Part Number"
            e2e_keys "bol"
            e2e_wait "bol" ;;
        text_box)
            e2e_keys F2
            e2e_wait "Search by Comment Text"
            e2e_keys F4
            e2e_wait "Enter Search Text"
            e2e_keys "kee"
            e2e_wait "kee" ;;
        sub_list)
            e2e_keys F2
            e2e_wait "Search by Description"
            e2e_keys F3
            e2e_wait "Enter Search Text"
            e2e_keys "spring" Enter
            e2e_wait " Sub-List " ;;
        report_menu)
            e2e_keys F4
            e2e_wait "Create Reports" ;;
        select_field)
            e2e_keys F4
            e2e_wait "Create Reports"
            e2e_keys Down Down Enter
            e2e_wait "Select Report Field" ;;
        help_page)
            e2e_keys F9
            e2e_wait "Press any key to return to Previous Screen" ;;
        information)
            e2e_keys F6
            e2e_wait "Press any key to return to Main Menu" ;;
        error_box)
            e2e_keys F4
            e2e_wait "Create Reports"
            e2e_keys Enter
            e2e_wait "Printer OFF LINE ?"
            expect_screen "Retry" ;;
        totals)
            e2e_keys F4
            e2e_wait "Create Reports"
            e2e_keys Up Enter
            e2e_wait "Price of Stock Output"
            expect_screen "Print Filename : TOTALS.LST" ;;
        printing)
            e2e_keys F4
            e2e_wait "Create Reports"
            e2e_keys Enter
            e2e_wait 'Strike "A" to Abort Printing' ;;
        cleanup_done)
            e2e_keys F3
            e2e_wait "Press any key to continue"
            expect_screen "Stock Records Removed  : 2" ;;
        *) fail "no such screen: $1" ;;
    esac
}

SCREENS="edit_screen form_typing save_prompt search_menu find_box text_box sub_list report_menu
         select_field help_page information error_box totals printing cleanup_done"
SIGNALS="TERM HUP INT"

# ---- One run ---------------------------------------------------------------------------
run=0
signal_on_screen() {
    local screen="$1" sig="$2" pid expected_base saved
    run=$((run + 1))
    saved="$(printf 'SAVED-%02d' "$run")"
    cp base.db PARTFILE.DB
    t send-keys -t e2e "clear; echo MARKER-$run" Enter
    e2e_wait "MARKER-$run"
    e2e_run_checked -p env "BRANTOK_PRINTER=$(printer_for "$screen")" "$BRANTOK"
    e2e_wait_running
    e2e_wait "F10 Exit"

    # A part saved before the signal: the form's F3, back to the EDIT screen with F10.
    e2e_keys F1
    e2e_wait "Storage Loc. :"
    e2e_keys "$saved" Enter F3
    wait_size PARTFILE.DB "$(($(size_of base.db) + 115))"
    e2e_keys F10
    e2e_wait "F10 Exit"
    e2e_wait_gone "Storage Loc. :"

    reach "$screen"
    pid="$(e2e_pid)"
    [ -n "$pid" ] || fail "$screen: no program running"
    kill "-$sig" "$pid"
    expect_eq "$(e2e_exit_code)" "$((128 + $(kill -l "$sig")))" "exit code after SIG$sig on $screen"
    expect_terminal_restored
    e2e_wait "MARKER-$run"

    # The database: whole records, the ones there before the save, then the saved part.
    expected_base=base.db
    [ "$screen" = cleanup_done ] && expected_base=cleaned.db
    local size base_size
    size="$(size_of PARTFILE.DB)"
    base_size="$(size_of "$expected_base")"
    expect_eq "$((size % 115))" 0 "partial record after SIG$sig on $screen"
    expect_eq "$size" "$((base_size + 115))" "database size after SIG$sig on $screen"
    cmp -s -n "$base_size" PARTFILE.DB "$expected_base" ||
        fail "the parts before the save changed after SIG$sig on $screen"
    expect_eq "$(dd if=PARTFILE.DB bs=1 skip=$((base_size + 1)) count=16 2>/dev/null)" \
        "$(printf '%-16s' "$saved")" "the saved part after SIG$sig on $screen"
    [ -e PARTFILE.TMP ] && fail "the copy PARTFILE.TMP left after SIG$sig on $screen"
    return 0
}

# One signal's runs over every screen, in a subshell with its own tmux server and
# directory, so that the three signals run side by side.
runs_for_signal() {
    local sig="$1" screen
    SOCK="$SOCK-$sig"
    WORK="$WORK/$sig"
    E2E_NAME="$E2E_NAME SIG$sig"
    trap e2e_kill_server EXIT
    mkdir "$WORK" && cp base.db cleaned.db "$WORK" && cd "$WORK" || fail "no directory for SIG$sig"
    e2e_shell
    for screen in $SCREENS; do
        signal_on_screen "$screen" "$sig"
    done
    echo "SIG$sig: $run screens"
}

pids=""
for sig in $SIGNALS; do
    runs_for_signal "$sig" &
    pids="$pids $!"
done
failed=0
for pid in $pids; do
    wait "$pid" || failed=1
done
[ "$failed" = 0 ] || { echo "FAIL [$E2E_NAME]: see above" >&2; exit 1; }

e2e_pass
