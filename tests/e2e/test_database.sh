#!/usr/bin/env bash
# The database at start-up: created in an empty directory, a missing directory's box,
# and a read-only file's box.
source "$(dirname "$0")/lib.sh" "$1"

# 1. An empty directory: PARTFILE.DB is created empty, F10 ends with exit code 0.
e2e_start
for ((i = 0; i < 100; i++)); do
    [ -e "$WORK/PARTFILE.DB" ] && break
    sleep 0.05
done
[ -e "$WORK/PARTFILE.DB" ] || fail "PARTFILE.DB was not created"
sleep 0.3
expect_no_screen "Error"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after F10"
expect_eq "$(stat -c %s "$WORK/PARTFILE.DB")" 0 "size of the new database"

# 2. A missing directory: "Path NOT Found" with Abort and Retry; A ends with exit code 0.
e2e_run "missing/stock"
e2e_wait "Path NOT Found"
expect_screen "Abort"
expect_screen "Retry"
expect_screen "BRANTOK"
e2e_keys a
expect_eq "$(e2e_exit_code)" 0 "exit code after Abort"
[ -e "$WORK/missing" ] && fail "the missing directory was made"
e2e_wait_gone "Path NOT Found"

# 2b. Retry after the directory has come with its database: the database is opened and
# the run is in it (--who names it) before a record is read.
e2e_run "sub/x"
e2e_wait "Path NOT Found"
mkdir "$WORK/sub"
e2e_record P003 "RETRIED" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 3 0 " 1-Mar-2026" "" > "$WORK/sub/X.DB"
e2e_keys r
e2e_wait "RETRIED"
who="$(cd "$WORK" && "$BRANTOK" --who sub/x)"
grep -q "^$(e2e_pid) " <<<"$who" || fail "the run is not in the database after Retry: $who"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after the Retry"

# 3. A file the user may not write opens to look only, and is left untouched.
# Root is not stopped by permission bits, so then the program runs as nobody.
prefix=""
if [ "$(id -u)" = 0 ]; then
    if command -v setpriv >/dev/null && setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
        prefix="setpriv --reuid=65534 --regid=65534 --clear-groups "
        chmod 755 "$WORK"
    else
        prefix="skip"
    fi
fi
if [ "$prefix" != "skip" ]; then
    e2e_record BOLT-M6 "BOLT M6X20" ACME "" "" "$E2E_MONEY_1" "$E2E_MONEY_1" 5 1 " 1-Mar-2026" A1 > "$WORK/LOCKED.DB"
    chmod 444 "$WORK/LOCKED.DB"
    before="$(md5sum < "$WORK/LOCKED.DB")"
    rm -f "$WORK/exit-code"
    t send-keys -t e2e "$prefix\"$BRANTOK\" locked; echo \$? > \"$WORK/exit-code\"" Enter
    e2e_wait "Database Opened to LOOK ONLY"
    expect_screen "You may Read this Database but NOT Write it"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code after F10 on a read-only file"
    expect_eq "$(md5sum < "$WORK/LOCKED.DB")" "$before" "the read-only file"
else
    e2e_skip_part "a database the user may not write: running as root without setpriv"
fi

# 4. CleanUp on F3: the marked records go, the rest stay in their order, the file keeps
# its name and no copy is left beside it.
# One 115-byte record: part number, blank texts, zero money, quantity 5, minimum 1.
record() {
    local pn mark
    pn="$(printf '%-16s' "$1")"
    mark="$2"
    printf '\x10%s' "$pn"
    printf '\x10%16s\x0c%12s\x0c%12s\x14%20s' '' '' '' ''
    printf '\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x05\x00\x01\x00'
    printf "\\x$(printf '%02x' ${#mark})%-11s" "$mark"
    printf '\x05%5s' ''
}
{ record ZETA ' 1-Mar-2026'; record GONE1 '<D>'; record ALPHA ' 1-Mar-2026'; record GONE2 '<D>'; record MU ' 1-Mar-2026'; } \
    > "$WORK/stock.db"
{ record ZETA ' 1-Mar-2026'; record ALPHA ' 1-Mar-2026'; record MU ' 1-Mar-2026'; } > "$WORK/expected.db"
expect_eq "$(stat -c %s "$WORK/stock.db")" 575 "size of the fixture"
e2e_run STOCK
e2e_wait "GONE2"
e2e_keys F3
e2e_wait "Press any key to continue"
expect_screen "Cleaning Up Database"
expect_screen "Stock Records Retained : 3"
expect_screen "Stock Records Removed  : 2"
expect_screen "Done !"
e2e_keys Enter
e2e_wait_gone "Cleaning Up Database"
expect_no_screen "GONE"
expect_screen "ALPHA"
cmp -s "$WORK/stock.db" "$WORK/expected.db" || fail "the database after the cleanup"
[ -e "$WORK/stock.TMP" ] && fail "the copy stock.TMP was left behind"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after the cleanup"

e2e_pass
