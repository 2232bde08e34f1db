#!/usr/bin/env bash
# Faults of the shared opening, each with real programs (strace stands in for the fault):
# a file system that takes no locks (ENOLCK on every lock of the database and its lock
# file) opens to look only with the box saying why, and BRANTOK_LOCKS=none opens it for
# writing; the journal's lines are written at the end found under the journal byte, not
# through O_APPEND; a run killed between the write of a new record and the end of its
# save leaves whole records, a part the other runs and the next start see once, and every
# lock free; a run whose terminal goes away clears its slot.
source "$(dirname "$0")/lib.sh" "$1"

command -v strace >/dev/null || e2e_skip "strace missing"
DB="$WORK/PARTFILE.DB"
JNL="$WORK/PARTFILE.JNL"
write_db() {
    {
        e2e_record BOLT-M6 "BOLT M6X20" ACME BOLTCO "" "$E2E_MONEY_1" "$E2E_MONEY_1" 120 50 " 1-Mar-2026" A1
        e2e_record WASHER-6 "WASHER 6MM" ACME "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 500 100 " 1-Mar-2026" B12
    } >"$DB"
}
qty() { e2e_rec_int16 "$DB" "$1" $E2E_AT_QTY; }
# Runs the program in the selected window under strace: traced (and faulted) only where
# it touches the paths given with -P.
traced() { t send-keys -t e2e "clear; ASAN_OPTIONS=detect_leaks=0 strace -f $* \"$BRANTOK\" 2>>\"$WORK/strace.err\"; echo \$? >\"$WORK/exit-code\"" Enter; }
# After a save the form waits, blank, for the next part number.
leave_form() { e2e_keys F10; e2e_wait_gone "Storage Loc. :"; }
clerk() { t select-window -t "e2e:$1"; }
count_in_file() { local n=0 r; for ((r = 0; r < $(e2e_records "$DB"); r++)); do [ "$(e2e_rec_text "$DB" $r $E2E_AT_NUMBER | sed "s/ *$//")" = "$1" ] && n=$((n + 1)); done; echo $n; }

e2e_shell
t new-window -t e2e -c "$WORK" \
    "env -i HOME=\"$WORK\" HISTFILE= PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 BRANTOK_COLORS=ansi bash --norc --noprofile"
t send-keys -t e2e:1 "PS1='$ '; clear" Enter
clerk 0

# ---- 1. No locks: look only with the reason; BRANTOK_LOCKS=none writes -------------------------
write_db
NOLOCKS="-o /dev/null -P $DB -P $WORK/PARTFILE.LCK -e trace=fcntl -e inject=fcntl:error=ENOLCK"
traced "$NOLOCKS"
e2e_wait "Database Opened to LOOK ONLY"
expect_screen "This Disk takes NO Locks: Sharing is NOT Safe"
e2e_keys Enter; e2e_wait "0002:0002"
e2e_keys Home Enter; e2e_wait "Adj."; e2e_keys "-20" F3
e2e_read_only_refused
e2e_keys F10; e2e_wait "Save This Item ?"; e2e_keys n; e2e_wait_gone "Storage Loc. :"; e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the look-only run"
expect_eq "$(qty 0)" 120 "quantity after a look-only run"
[ -e "$WORK/PARTFILE.LCK" ] && fail "a look-only run made the lock file"
traced "-E BRANTOK_LOCKS=none $NOLOCKS"
e2e_wait "0002:0002"
expect_no_screen "LOOK ONLY"
e2e_keys Home Enter; e2e_wait "Adj."; e2e_keys "-20" F3
e2e_wait_for "quantity saved with BRANTOK_LOCKS=none" 100 qty 0
leave_form; e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the run written alone"

# ---- 2. The journal's lines go at the end found under the journal byte ------------------------
printf 'time,user,action,part,field,old,new\r\n' >"$JNL"
before="$(stat -c %s "$JNL")"
traced "-o $WORK/journal.trace -P $JNL -e trace=openat,write,pwrite64"
e2e_wait "0002:0002"
e2e_keys End Enter; e2e_wait "WASHER 6MM"; e2e_keys "-7" F3
e2e_wait_for "quantity of the adjusted part" 493 qty 1
leave_form; e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the journalled run"
grep -q 'O_WRONLY' "$WORK/journal.trace" || fail "the journal was not opened for writing: $(cat "$WORK/journal.trace")"
grep 'openat(' "$WORK/journal.trace" | grep -q O_APPEND && fail "the journal was opened with O_APPEND: $(cat "$WORK/journal.trace")"
grep -q "^[0-9]* *write(" "$WORK/journal.trace" && fail "the journal was written at the descriptor's position: $(cat "$WORK/journal.trace")"
expect_eq "$(grep -c 'pwrite64(' "$WORK/journal.trace")" 1 "writes of the save's lines"
grep -q "pwrite64(.*, $before) = " "$WORK/journal.trace" || fail "the lines were not written at the journal's end ($before): $(cat "$WORK/journal.trace")"
grep -q ',change,WASHER-6,Qty,500,493' "$JNL" || fail "journal: $(cat "$JNL")"

# ---- 3. A run killed between the write of a new record and the end of its save ----------------
# SIGKILL is sent to the run as it enters the commit of the database (its first fsync of
# it), the new record written.
write_db
clerk 1; e2e_run; e2e_wait "0002:0002"; PID1="$(e2e_pid)"
clerk 0
traced "-o /dev/null -P $DB -e trace=fsync -e inject=fsync:signal=KILL:when=1"
e2e_wait "0002:0002"; PID0="$(e2e_pid)"
e2e_keys F1; e2e_wait "Storage Loc. :"
e2e_keys "SCREW-4" Enter; e2e_wait "F3 SAVE"; e2e_keys "SCREW M4" F3
for ((i = 0; i < 100; i++)); do kill -0 "$PID0" 2>/dev/null || break; sleep 0.05; done
kill -0 "$PID0" 2>/dev/null && fail "the run was not killed in its save"
expect_eq "$(($(stat -c %s "$DB") % 115))" 0 "bytes past the last whole record"
expect_eq "$(count_in_file SCREW-4)" 1 "records of the part the killed run added"
who="$(cd "$WORK" && "$BRANTOK" --who | tail -n +2)"
expect_eq "$(wc -l <<<"$who")" 1 "runs listed after the kill: $who"
grep -q "^$PID1 " <<<"$who" || fail "--who lost the other run: $who"
# The other run: the part is there once (adding it again is refused), and the append and
# write ranges are free (another part is added).
clerk 1
e2e_keys F1; e2e_wait "Storage Loc. :"
e2e_keys "SCREW-4" Enter; e2e_wait "F3 SAVE"; e2e_keys F3
e2e_wait "Part Number already on File !!"
e2e_keys Enter; e2e_wait_gone "already on File"
e2e_keys F10; e2e_wait "Save This Item ?"; e2e_keys n; e2e_wait_gone "Storage Loc. :"
e2e_keys F1; e2e_wait "Storage Loc. :"
e2e_keys "SCREW-5" Enter; e2e_wait "F3 SAVE"; e2e_keys "SCREW M5" F3
e2e_wait_for "records after the other run's add" 4 e2e_records "$DB"
leave_form; e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the other run"
# The next start sees it once and is alone: its CleanUp runs.
e2e_run; e2e_wait "SCREW-5"
expect_eq "$(e2e_screen | grep -c 'SCREW-4')" 1 "rows of the part at the next start"
e2e_keys F3; e2e_wait "Press any key to continue"
expect_no_screen "in USE"
e2e_keys Enter; e2e_wait_gone "Press any key"; e2e_wait "SCREW-5"; e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the next start"
expect_eq "$(count_in_file SCREW-4)" 1 "records of the part after the CleanUp"

# ---- 4. A run whose terminal goes away clears its slot ----------------------------------------
# The window is closed under it: the run sees the terminal gone (or the hang-up first), or,
# started with hang-ups ignored (nohup), sees only the terminal gone.
for ignore in "" "trap '' HUP; "; do
    t new-window -t e2e -c "$WORK" \
        "env -i HOME=\"$WORK\" PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 bash --norc --noprofile -c \"$ignore\\\"$BRANTOK\\\"; sleep 60\""
    clerk 2; e2e_wait "BOLT-M6"; PID="$(e2e_pid)"
    grep -q "^$PID " "$WORK/PARTFILE.LCK" || fail "no slot for the run: $(cat "$WORK/PARTFILE.LCK")"
    t kill-window -t e2e:2
    for ((i = 0; i < 100; i++)); do kill -0 "$PID" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$PID" 2>/dev/null && fail "the run outlived its terminal (${ignore:-hang-ups taken})"
    grep -q "^$PID " "$WORK/PARTFILE.LCK" && fail "the slot of a run whose terminal went was not cleared (${ignore:-hang-ups taken})"
done
clerk 0

e2e_pass
