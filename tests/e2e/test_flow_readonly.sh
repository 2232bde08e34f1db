#!/usr/bin/env bash
# A database in a directory the user may not write to. Starting there on no database gives
# "File Access Denied" with Abort and Retry, and Retry succeeds once the directory may be
# written. An existing, writable database there opens and takes saves; a report's print
# file cannot be made ("File Access Denied", Abort abandons the print job and the program
# goes on); CleanUp cannot make its copy: the box offers Abort and Retry, Abort ends the
# program with nothing lost, and Retry once the directory may be written finishes it.
# The movement journal cannot be made there either: the save stands and a box says so.
# Root is not stopped by permission bits, so the program runs as nobody then.
source "$(dirname "$0")/lib.sh" "$1"

e2e_as_nobody
mkdir -p "$WORK/ro"
RO="$WORK/ro"
DB="$RO/PARTFILE.DB"
E2E_STDERR="$WORK/stderr"
: >"$E2E_STDERR"
chmod 666 "$E2E_STDERR"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"

expect_running_error_box() {   # message: the box with Abort and Retry, and R shows it again
    e2e_wait "$1"
    expect_screen "Abort"
    expect_screen "Retry"
    e2e_keys r
    sleep 0.3
    expect_screen "$1"
}

e2e_shell
t send-keys -t e2e "cd $(printf '%q' "$RO")" Enter

# ---- 1. No database in a read-only directory: Retry once it may be written -----------------
chmod 555 "$RO"
e2e_run_checked
expect_running_error_box "File Access Denied"
[ -e "$DB" ] && fail "a database appeared in the read-only directory"
chmod 777 "$RO"
e2e_keys r
e2e_wait_gone "File Access Denied"
e2e_wait "0000:0000"
[ -e "$DB" ] || fail "Retry did not create the database"
expect_eq "$(e2e_size "$DB")" 0 "size of the database made on Retry"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
rm -f "$DB"

# ---- 2. An existing database there: it opens and takes a save -------------------------------
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 " 1-Mar-2026" A1
    e2e_record NUT-M6 "NUT M6" BOLTCO ACME DISCONTINUED "$E2E_MONEY_0" "$E2E_MONEY_1" 3 10 "<D>" A2
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
} >"$DB"
chmod 666 "$DB"
chmod 555 "$RO"
t send-keys -t e2e "clear" Enter
e2e_run_checked
e2e_wait_running
e2e_wait "0003:0002"
e2e_keys Up Enter
e2e_wait "Adj."
e2e_keys "-20" F3
e2e_wait_for "BOLT-M6 quantity after -20" 100 e2e_rec_int16 "$DB" 0 $E2E_AT_QTY
e2e_wait "Journal NOT Written: File Access Denied"
e2e_keys Enter
e2e_wait_gone "Journal NOT Written"
e2e_keys F10
e2e_wait " Edit "
e2e_wait_gone "Storage Loc. :"
cp "$DB" "$WORK/saved.db"

# A report: its print file cannot be made; Abort gives up the print job only.
e2e_keys F4
e2e_wait "Create Reports"
e2e_keys Enter
expect_running_error_box "File Access Denied"
e2e_keys a
e2e_wait_gone "File Access Denied"
e2e_wait "Create Reports"
expect_no_screen "Print Filename"
[ -e "$RO/MASTER.LST" ] && fail "a print file appeared in the read-only directory"
e2e_keys F10
e2e_wait_gone "Create Reports"

# CleanUp: its copy cannot be made; Abort ends the program, the database as it was.
e2e_keys F3
e2e_wait "Cleaning Up Database"
expect_running_error_box "File Access Denied"
e2e_keys a
expect_eq "$(e2e_exit_code)" 0 "exit code after Abort in CleanUp"
expect_terminal_restored
cmp -s "$DB" "$WORK/saved.db" || fail "the database after Abort in CleanUp"
ls "$RO" | grep -qiv '^PARTFILE\.\(DB\|LCK\)$' && fail "files left in the read-only directory: $(ls "$RO")"

# ---- 3. CleanUp again: Retry once the directory may be written finishes it ------------------
t send-keys -t e2e "clear" Enter
e2e_run_checked
e2e_wait_running
e2e_wait "0003:0002"
e2e_keys F3
expect_running_error_box "File Access Denied"
chmod 777 "$RO"
e2e_keys r
e2e_wait "Press any key to continue"
expect_screen "Stock Records Retained : 2"
expect_screen "Stock Records Removed  : 1"
e2e_keys Enter
e2e_wait_gone "Cleaning Up Database"
e2e_wait "0002:0002"
expect_no_screen "NUT-M6"
cmp -s "$DB" <(dd if="$WORK/saved.db" bs=115 count=1 2>/dev/null; dd if="$WORK/saved.db" bs=115 skip=2 2>/dev/null) ||
    fail "the database after CleanUp"
# The database keeps its permission bits; no copy is left beside it, only the backup and
# the journal of the purge, with the database's bits.
expect_eq "$(stat -c %a "$DB")" 666 "permission bits of the database after CleanUp"
expect_eq "$(stat -c %a "$RO/PARTFILE.BAK")" 666 "permission bits of the backup"
expect_eq "$(stat -c %a "$RO/PARTFILE.JNL")" 666 "permission bits of the journal"
ls "$RO" | grep -qiv '^PARTFILE\.\(DB\|BAK\|JNL\|LCK\)$' && fail "files left beside the database: $(ls "$RO")"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored

# ---- 4. A sticky directory: a clerk who does not own the database cannot clean it up ---------
if [ -n "$E2E_AS" ]; then
    rm -f "$RO"/PARTFILE.*
    cp "$WORK/saved.db" "$DB"
    chown root "$DB"
    chmod 666 "$DB"
    chmod 1777 "$RO"
    t send-keys -t e2e "clear" Enter
    e2e_run_checked
    e2e_wait_running
    e2e_wait "0003:0002"
    e2e_keys F3
    e2e_wait 'NOT the Database'"'"'s Owner !! NO "CLEANUP"'
    expect_no_screen "Cleaning Up Database"
    e2e_keys Enter
    e2e_wait_gone "NOT the Database"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code"
    cmp -s "$DB" "$WORK/saved.db" || fail "the database after a refused CleanUp"
    ls "$RO" | grep -qiv '^PARTFILE\.\(DB\|LCK\)$' && fail "files left beside the database: $(ls "$RO")"
fi
expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error"

e2e_pass
