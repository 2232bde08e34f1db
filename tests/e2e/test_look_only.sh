#!/usr/bin/env bash
# A clerk who may read the database but not write it (another account, the file not
# theirs): the program opens it to look only and says why once; the list, the form and
# the search work, every save, F5 and CleanUp say "File is READ ONLY !!", and the file is
# as it was. F10 at that first box ends the program, also from behind the notice of a
# window too small to show it. Root is not stopped by permission bits, so the program
# runs as nobody then.
source "$(dirname "$0")/lib.sh" "$1"

e2e_as_nobody
mkdir -p "$WORK/shop"
SHOP="$WORK/shop"
DB="$SHOP/PARTFILE.DB"
E2E_STDERR="$WORK/stderr"
: >"$E2E_STDERR"
chmod 666 "$E2E_STDERR"
E2E_ENV="UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "KEEP DRY" "$E2E_MONEY_1" "$E2E_MONEY_2_5" 120 50 " 1-Mar-2026" A1
    e2e_record NUT-M6 "NUT M6" BOLTCO ACME DISCONTINUED "$E2E_MONEY_0" "$E2E_MONEY_1" 3 10 "<D>" A2
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "BOX OF 500" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
} >"$DB"
chmod 644 "$DB"
chmod 1777 "$SHOP"
cp "$DB" "$WORK/saved.db"

e2e_shell
t send-keys -t e2e "cd $(printf '%q' "$SHOP")" Enter

# ---- 1. The reason, then browsing and the form; every change refused ------------------------
e2e_run_checked
e2e_wait "Database Opened to LOOK ONLY"
expect_screen "You may Read this Database but NOT Write it"
e2e_keys Enter
e2e_wait_gone "LOOK ONLY"
e2e_wait "0003:0002"
e2e_keys Up Enter
e2e_wait "Adj."
expect_screen "BOLT M6X20"
e2e_keys "-20" F3
e2e_read_only_refused
e2e_keys F5
e2e_read_only_refused "Delete this Partnumber"
e2e_keys F10
e2e_wait "Save This Item ?"
e2e_keys y
e2e_read_only_refused
e2e_keys F10
e2e_wait "Save This Item ?"
e2e_keys n
e2e_wait " Edit "
e2e_wait_gone "Storage Loc. :"
e2e_keys F3
e2e_read_only_refused "Cleaning Up Database"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
expect_terminal_restored
cmp -s "$DB" "$WORK/saved.db" || fail "the database changed"
ls "$SHOP" | grep -qiv '^PARTFILE\.DB$' && fail "files left beside the database: $(ls "$SHOP")"

# ---- 2. F10 at the first box ends the program ------------------------------------------------
t send-keys -t e2e "clear" Enter
e2e_run_checked
e2e_wait "Database Opened to LOOK ONLY"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after F10 at the box"
expect_terminal_restored
cmp -s "$DB" "$WORK/saved.db" || fail "the database changed"

# ---- 3. The same behind the notice of a window too small: the notice says F10 leaves -------
t send-keys -t e2e "clear" Enter
t resize-window -t e2e -x 60 -y 20
e2e_run_checked
e2e_wait "F10 (or Esc 0) ends brantok;"
e2e_keys Enter
sleep 0.3
expect_screen "F10 (or Esc 0) ends brantok;"
[ -s "$WORK/exit-code" ] && fail "Enter behind the notice ended the program"
e2e_keys M-0   # Esc 0
expect_eq "$(e2e_exit_code)" 0 "exit code after Esc 0 behind the notice"
expect_terminal_restored
cmp -s "$DB" "$WORK/saved.db" || fail "the database changed"
expect_eq "$(e2e_size "$E2E_STDERR")" 0 "bytes on standard error"

e2e_pass
