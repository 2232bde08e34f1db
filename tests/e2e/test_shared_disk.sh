#!/usr/bin/env bash
# The database on a shared disk: a second program on the same database, reached by
# another name, opens it beside the first, and nothing either saves is lost; a commit of the cleanup's copy that fails (EIO injected
# into fsync) is never renamed over the database: Retry makes the copy again.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
mkdir data
: >data/stock.db
ln -s data/stock.db LINK.DB

edit_screen() { e2e_wait "F10 Exit"; e2e_wait_gone "Storage Loc. :"; }
records() { e2e_records data/stock.db; }

# ---- 1. Two programs, one database ------------------------------------------------------
e2e_shell
e2e_run data/stock
edit_screen
first="$(e2e_pid)"
[ -n "$first" ] || fail "no program running"
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_keys "first-1" Enter F3
e2e_wait_for "records after the first save" 1 records
ln data/stock.db HARD.DB

# The second one runs in a window of its own, by each other name in turn: it opens the
# database beside the first, and its part is saved beside the first one's.
t new-window -d -t e2e -n second "env -i PATH=\"$PATH\" TERM=xterm-256color bash --norc --noprofile"
second_wait() {
    for ((i = 0; i < 200; i++)); do t capture-pane -p -t e2e:second | grep -qF -- "$1" && return 0; sleep 0.05; done
    fail "the second program does not show: $1"
}
second_keys() { for k in "$@"; do t send-keys -t e2e:second "$k"; sleep 0.05; done; }
saved=1
for name in link hard DATA/STOCK; do
    rm -f "$WORK/second.rc"
    t send-keys -t e2e:second "\"$BRANTOK\" $name 2>\"$WORK/second.err\"; echo \$? >\"$WORK/second.rc\"" Enter
    second_wait "F10 Exit"
    second_keys F1
    second_wait "Storage Loc. :"
    t send-keys -t e2e:second -l "second-${name%%/*}"
    second_keys Enter F3
    saved=$((saved + 1))
    e2e_wait_for "records after the second program's save ($name)" $saved records
    second_keys F10 F10
    for ((i = 0; i < 200; i++)); do [ -s "$WORK/second.rc" ] && break; sleep 0.05; done
    expect_eq "$(cat "$WORK/second.rc")" 0 "exit code of the second program ($name)"
done
t kill-window -t e2e:second

# The first one goes on saving; every part of both is there.
e2e_keys "first-2" Enter F3
e2e_wait_for "records after the first program's second save" $((saved + 1)) records
e2e_keys F10
edit_screen
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code of the first program"
numbers=""
for ((r = 0; r < saved + 1; r++)); do numbers="$numbers$(e2e_rec_text data/stock.db $r 0 | tr -d ' ') "; done
expect_eq "$numbers" "FIRST-1 SECOND-LINK SECOND-HARD SECOND-DATA FIRST-2 " "the parts of both programs"
[ -e data/stock.LCK ] || fail "the lock's companion did not stay"

# ---- 2. The copy's commit fails once ----------------------------------------------------
command -v strace >/dev/null || { echo "strace missing: the commit failure is not tried"; e2e_pass; }
for answer in r a; do
    {
        e2e_record "KEEP-1" "" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 1 1 " 1-Mar-2026" ""
        e2e_record "GONE-1" "" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 1 1 "<D>" ""
        e2e_record "KEEP-2" "" "" "" "" "$E2E_MONEY_0" "$E2E_MONEY_0" 2 1 " 1-Mar-2026" ""
    } >PARTFILE.DB
    cp PARTFILE.DB old.db
    dd if=old.db bs=115 count=1 2>/dev/null >new.db
    dd if=old.db bs=115 skip=2 2>/dev/null >>new.db
    # The first fsync of the run is the copy's commit (nothing was saved before it).
    rm -f "$WORK/exit-code"
    # (LeakSanitizer cannot run under ptrace.)
    t send-keys -t e2e "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 \"$BRANTOK\"; echo \$? >\"$WORK/exit-code\"" Enter
    edit_screen
    e2e_keys F3
    e2e_wait "Hardware Failure"
    expect_screen "Abort"
    expect_screen "Retry"
    cmp -s PARTFILE.DB old.db || fail "the database changed after the failed commit"
    e2e_keys "$answer"
    if [ "$answer" = r ]; then
        e2e_wait "Press any key to continue"
        expect_screen "Stock Records Retained : 2"
        expect_screen "Stock Records Removed  : 1"
        e2e_keys Enter F10
        expect_eq "$(e2e_exit_code)" 0 "exit code after Retry"
        cmp -s PARTFILE.DB new.db || fail "the database after Retry is not the cleaned one"
    else
        expect_eq "$(e2e_exit_code)" 0 "exit code after Abort"
        cmp -s PARTFILE.DB old.db || fail "the database after Abort is not the old one"
    fi
    [ -e PARTFILE.TMP ] && fail "the copy was left ($answer)"
done

e2e_pass
