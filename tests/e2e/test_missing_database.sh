#!/usr/bin/env bash
# A database named on the command line that is not there: a box asks before it is made
# (N leaves nothing behind, Y makes it empty); a directory's name is refused with the
# database inside it named; without a terminal to ask on, one line and exit status 1.
# Started with no name, the first PARTFILE.DB is made without a question as always.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
mkdir store empty
: >store/PARTFILE.DB
listing() { ls -A "$WORK" | grep -vx exit-code | tr '\n' ' '; }
before="$(listing)"

# ---- Not on a terminal: refused, nothing made ------------------------------------------
"$BRANTOK" partfle </dev/null >out.txt 2>err.txt
expect_eq "$?" 1 "exit status without a terminal"
expect_eq "$(cat err.txt)" "brantok: $WORK/PARTFLE.DB not found; no new database is created without a terminal to ask on" "the refusal"
rm -f out.txt err.txt

# ---- A directory's name -----------------------------------------------------------------
# Names are matched without regard to case, so the directory is found in any case too.
for args in "store:its database $WORK/store/PARTFILE.DB is opened by: brantok store/" "empty:it holds no database" \
    "STORE:its database $WORK/store/PARTFILE.DB is opened by: brantok STORE/" "Empty:it holds no database"; do
    name="${args%%:*}"
    "$BRANTOK" "$name" >out.txt 2>err.txt
    expect_eq "$?" 1 "exit status for the directory $name"
    expect_eq "$(cat err.txt)" "brantok: $name is a directory; ${args#*:}" "the message for $name"
    rm -f out.txt err.txt
done
expect_eq "$(listing)" "$before" "files after the refusals"

# ---- On a terminal: N ends with nothing made, Y makes it -------------------------------
e2e_start partfle
e2e_answer_create n
e2e_wait_for "exit code after N" 0 e2e_exit_code
expect_eq "$(listing)" "$before" "files after N"

e2e_run partfle
e2e_answer_create y
e2e_wait "F10 Exit"
[ -f PARTFLE.DB ] && [ ! -s PARTFLE.DB ] || fail "Y did not make an empty PARTFLE.DB"
e2e_keys F10
e2e_wait_for "exit code after Y" 0 e2e_exit_code
e2e_run partfle
e2e_wait "F10 Exit"
expect_no_screen "Create a NEW Database"
e2e_keys F10
e2e_wait_for "exit code on the made database" 0 e2e_exit_code

# ---- Behind the too-small notice F10 answers N: the program ends, nothing is made -----
t resize-window -t e2e -x 60 -y 20
e2e_run never
e2e_wait "ends brantok"
e2e_keys F10
e2e_wait_for "exit code after F10 behind the notice" 0 e2e_exit_code
expect_eq "$(ls -A | grep -ic '^never\.')" 0 "files after F10 behind the notice"
t resize-window -t e2e -x 80 -y 25

# ---- Two runs that both answer Y end on one file: the second opens the first one's ---
# Window 0 is the first run's, window 1 the second's: the helpers act on the window
# selected.
run_in() { t select-window -t "e2e:$1"; }
t new-window -t e2e -c "$WORK" \
    "env -i HOME=\"$WORK\" HISTFILE= PATH=\"$PATH\" TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 BRANTOK_COLORS=ansi bash --norc --noprofile"
t send-keys -t e2e:1 "PS1='$ '; clear" Enter
run_in 0; e2e_run twice; e2e_wait "Create a NEW Database ? [Y/N] N"
run_in 1; e2e_run twice; e2e_wait "Create a NEW Database ? [Y/N] N"
run_in 0; e2e_keys y; e2e_wait "F10 Exit"
e2e_keys F1
e2e_wait "Storage Loc. :"
e2e_keys "gear-1" Enter
e2e_wait "F3 SAVE"
e2e_keys F3
e2e_wait_for "the first run's part" 1 e2e_records TWICE.DB
run_in 1; e2e_keys y; e2e_wait "0001:0001"
expect_eq "$(e2e_records TWICE.DB)" 1 "records after the second Y"
e2e_keys F10
run_in 0; e2e_keys F10; e2e_wait "F10 Exit"; e2e_keys F10
e2e_wait_for "the first run's end" 0 e2e_exit_code
run_in 1; e2e_wait_gone "F10 Exit"
t kill-window -t e2e:1
expect_eq "$(ls -A | grep -ic '^twice\.db$')" 1 "files named TWICE.DB"

# ---- No name: the first PARTFILE.DB, no question ----------------------------------------
t send-keys -t e2e "cd empty" Enter
e2e_run
e2e_wait "F10 Exit"
expect_no_screen "Create a NEW Database"
e2e_keys F10
e2e_wait_for "exit code with no name" 0 e2e_exit_code
[ -f empty/PARTFILE.DB ] || fail "no PARTFILE.DB made with no name"
e2e_pass
