#!/usr/bin/env bash
# Two clerks on one database, each a real program in a window of its own: both open it;
# a part on one's form is refused to the other with the holder named, while both adjust
# different parts; CleanUp is refused while the other is in and runs once it has left;
# --who lists them; kill -9 of a holder frees its part and slot at once, and SIGHUP clears
# its slot; the lock companion stays; a run started during a CleanUp waits for it.
source "$(dirname "$0")/lib.sh" "$1"

DB="$WORK/PARTFILE.DB"
{
    e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "" "$E2E_MONEY_1" "$E2E_MONEY_1" 120 50 " 1-Mar-2026" A1
    e2e_record NUT-M6 "NUT M6" BOLTCO ACME "" "$E2E_MONEY_0" "$E2E_MONEY_1" 30 10 "<D>" A2
    e2e_record WASHER-6 "WASHER 6MM" ACME "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
} >"$DB"
HOST="$(hostname)"
ACCOUNT="$(id -un)"

# Window 0 is the first clerk's, window 1 the second's: the helpers act on the window
# selected.
clerk() { t select-window -t "e2e:$1"; }
e2e_shell
t new-window -t e2e -c "$WORK" \
    "env -i HOME=\"$WORK\" HISTFILE= PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 BRANTOK_COLORS=ansi bash --norc --noprofile"
t send-keys -t e2e:1 "PS1='$ '; clear" Enter
who_lines() { (cd "$WORK" && "$BRANTOK" --who) | tail -n +2; }

# ---- 1. Both open it --------------------------------------------------------------------------
clerk 0; e2e_run; e2e_wait "0003:0002"; PID0="$(e2e_pid)"
clerk 1; e2e_run; e2e_wait "0003:0002"; PID1="$(e2e_pid)"
expect_no_screen "in use"
who="$(cd "$WORK" && "$BRANTOK" --who)"
grep -q "^$PID0 " <<<"$who" || fail "--who does not list the first clerk: $who"
grep -q "^$PID1 " <<<"$who" || fail "--who does not list the second clerk: $who"
grep -qF " $ACCOUNT " <<<"$who" || fail "--who does not name the account: $who"

# ---- 2. A part on one form is refused to the other; both adjust parts at once -----------------
clerk 0; e2e_keys Home Enter; e2e_wait "Adj."; expect_screen "BOLT M6X20"
clerk 1; e2e_keys Home Enter
e2e_wait "Part Number in USE by $ACCOUNT on $HOST !!"
e2e_keys Enter
e2e_wait " Edit "
e2e_wait_gone "Storage Loc. :"
e2e_keys End Enter; e2e_wait "WASHER 6MM"; e2e_keys "-7" F3
clerk 0; e2e_keys "-20" F3
e2e_wait_for "BOLT-M6 quantity" 100 e2e_rec_int16 "$DB" 0 $E2E_AT_QTY
e2e_wait_for "WASHER-6 quantity" 493 e2e_rec_int16 "$DB" 2 $E2E_AT_QTY
# Both forms wait for the next part number; the first clerk leaves its form.
e2e_keys F10; e2e_wait_gone "Storage Loc. :"

# ---- 3. CleanUp refused while the other is in, allowed once it has left -----------------------
cp "$DB" "$WORK/before-cleanup"
clerk 1; e2e_keys F10; e2e_wait_gone "Storage Loc. :"
e2e_keys F3
e2e_wait 'Database in USE by 1 other User(s) !! NO "CLEANUP"'
expect_no_screen "Cleaning Up Database"
cmp -s "$DB" "$WORK/before-cleanup" || fail "the database changed on a refused CleanUp"
e2e_keys Enter; e2e_wait_gone "Database in USE"
clerk 0; e2e_keys F10; expect_eq "$(e2e_exit_code)" 0 "exit code of the first clerk"
clerk 1; e2e_keys F3
e2e_wait "Press any key to continue"
expect_screen "Stock Records Removed  : 1"
e2e_keys Enter; e2e_wait "0002:0002"
[ -e "$WORK/PARTFILE.LCK" ] || fail "the lock companion went with the first clerk"

# ---- 4. kill -9 of a holder frees its part and its slot at once; SIGHUP clears a slot --------
clerk 0; e2e_run; e2e_wait "0002:0002"; PID0="$(e2e_pid)"
e2e_keys Home Enter; e2e_wait "Adj."
kill -9 "$PID0"
clerk 1; e2e_keys Home Enter
e2e_wait "Adj."
expect_no_screen "in USE"
e2e_keys F10; e2e_wait_gone "Storage Loc. :"
who="$(who_lines)"
expect_eq "$(wc -l <<<"$who")" 1 "runs listed after kill -9: $who"
grep -q "^$PID1 " <<<"$who" || fail "--who lost the second clerk: $who"
kill -HUP "$PID1"
for ((i = 0; i < 100; i++)); do kill -0 "$PID1" 2>/dev/null || break; sleep 0.05; done
grep -q "^$PID1 " "$WORK/PARTFILE.LCK" && fail "the slot of the run ended by SIGHUP was not cleared: $(cat "$WORK/PARTFILE.LCK")"
who="$(cd "$WORK" && "$BRANTOK" --who)"
grep -qF "no run has it open" <<<"$who" || fail "--who after both ended: $who"

# ---- 5. A run started during another's CleanUp waits for it, then opens the new file ---------
# The CleanUp's commit fails once (EIO injected into its first fsync): its box waits with
# the database still the CleanUp's alone.
if command -v strace >/dev/null; then
    {
        e2e_record KEEP-1 "" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 1 1 " 1-Mar-2026" ""
        e2e_record GONE-1 "" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 1 1 "<D>" ""
    } >"$DB"
    clerk 0
    t send-keys -t e2e "clear; ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 \"$BRANTOK\"; echo \$? >\"$WORK/exit-code\"" Enter
    e2e_wait "0002:0002"
    e2e_keys F3
    e2e_wait "Hardware Failure"
    clerk 1
    t send-keys -t e2e "clear" Enter
    e2e_run
    e2e_wait "Initializing Database"
    sleep 1
    expect_screen "Initializing Database"
    clerk 0; e2e_keys r; e2e_wait "Press any key to continue"; e2e_keys Enter
    clerk 1; e2e_wait "0001:0001"
    expect_no_screen "GONE-1"
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code of the run that waited"
    clerk 0; e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code of the CleanUp's run"
else
    e2e_skip_part "a run started during a CleanUp: strace missing"
fi

e2e_pass
