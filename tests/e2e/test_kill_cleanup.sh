#!/usr/bin/env bash
# SIGKILL in the middle of the cleanup of 3000 parts, at different moments: nothing can
# be given back then, but PARTFILE.DB must be the old database or the new one, whole,
# never missing, and the new one once "Done !" has shown; a copy "PARTFILE.TMP" left
# behind never takes its place, and the next cleanup finishes the job.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"

# 3000 parts "P00001".."P03000", every tenth one marked deleted; and the same without those.
kept_fmt='\x10%-16s\x10%-16s\x0c%-12s\x0c%-12s\x14%-20s\x84\x00\x00\x00\x00\x48\x85\x00\x00\x00\x00\x20\x05\x00\x01\x00\x0b 1-Mar-2026\x05%-5s'
marked_fmt='\x10%-16s\x10%-16s\x0c%-12s\x0c%-12s\x14%-20s\x84\x00\x00\x00\x00\x48\x85\x00\x00\x00\x00\x20\x05\x00\x01\x00\x03<D>        \x05%-5s'
: >old.db
: >new.db
for ((i = 1; i <= 3000; i++)); do
    printf -v number 'P%05d' "$i"
    if ((i % 10 == 0)); then
        printf "$marked_fmt" "$number" "WASHER $i" "ACME" "BOLTS R US" "KEEP DRY" "B$((i % 97))" >>old.db
    else
        printf "$kept_fmt" "$number" "WASHER $i" "ACME" "BOLTS R US" "KEEP DRY" "B$((i % 97))" >>old.db
        printf "$kept_fmt" "$number" "WASHER $i" "ACME" "BOLTS R US" "KEEP DRY" "B$((i % 97))" >>new.db
    fi
done
expect_eq "$(stat -c %s old.db)" 345000 "size of the 3000 parts"
expect_eq "$(stat -c %s new.db)" 310500 "size of the 2700 kept"

# What PARTFILE.DB is now: old, new, or (a failure) something else.
state() {
    if [ ! -e PARTFILE.DB ]; then echo missing
    elif cmp -s PARTFILE.DB old.db; then echo old
    elif cmp -s PARTFILE.DB new.db; then echo new
    else echo "damaged ($(stat -c %s PARTFILE.DB) bytes)"
    fi
}

# Gives the pane's shell its terminal back after a program that could not restore it.
shell_back() {
    t send-keys -t e2e "stty sane; printf '\\033[?1049l\\033[?25h'; clear; echo MARKER-$1" Enter
    e2e_wait "MARKER-$1"
}

# Starts the program and waits for the EDIT screen with the count of parts it loaded.
start_on() {
    e2e_run
    e2e_wait_running
    e2e_wait "$1"
}

e2e_shell
outcomes=""
copy_left=no
# The delay runs from the moment the copy exists; in a test build the copy takes some
# hundredths of a second, so the kills fall while it is written, about when it takes the
# database's name, and after. "keypress" kills as soon as F3 is sent.
for delay in keypress 0 0.005 0.01 0.015 0.02 0.03 0.05 0.1 0.5; do
    rm -f PARTFILE.TMP
    cp old.db PARTFILE.DB
    shell_back "$delay"
    start_on "3000:"
    pid="$(e2e_pid)"
    [ -n "$pid" ] || fail "no program running"
    t send-keys -t e2e F3
    if [ "$delay" != keypress ]; then
        # (Up to 5 s: a cleanup that was over before the first look leaves no copy.)
        limit=$((${EPOCHREALTIME//[.,]/} + 5000000))
        while [ ! -e PARTFILE.TMP ] && ((${EPOCHREALTIME//[.,]/} < limit)); do :; done
        sleep "$delay"
    fi
    # What the screen showed before the kill: once it says "Done !" the work is done.
    shown="$(e2e_screen)"
    kill -KILL "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    now="$(state)"
    if grep -qF "Done !" <<<"$shown" && [ "$now" != new ]; then
        fail "killed while \"Done !\" showed ($delay s), the database is $now"
    fi
    outcomes="$outcomes $delay:$now$([ -e PARTFILE.TMP ] && echo "+PARTFILE.TMP($(stat -c %s PARTFILE.TMP))")"
    case "$now" in
        old | new) ;;
        *) fail "after SIGKILL at $delay s the database is $now" ;;
    esac

    # The next start reads what is there, whatever PARTFILE.TMP holds, and changes nothing.
    if [ "$now" = old ] && [ -e PARTFILE.TMP ]; then copy_left=yes; fi
    shell_back "restart-$delay"
    if [ "$now" = old ]; then start_on "3000:"; else start_on "2700:"; fi
    e2e_keys F10
    expect_eq "$(e2e_exit_code)" 0 "exit code of the start after the kill at $delay s"
    expect_eq "$(state)" "$now" "the database after the next start"
done
echo "SIGKILL during the cleanup (delay:database):$outcomes"

# A cleanup after a killed one (with its copy left, when a kill left one) finishes the job.
cp old.db PARTFILE.DB
[ "$copy_left" = yes ] || head -c 1000 old.db >PARTFILE.TMP
shell_back final
start_on "3000:"
e2e_keys F3
e2e_wait "Press any key to continue"
expect_screen "Stock Records Retained : 2700"
expect_screen "Stock Records Removed  : 300"
e2e_keys Enter F10
expect_eq "$(e2e_exit_code)" 0 "exit code after the cleanup"
expect_eq "$(state)" new "the database after the last cleanup"
[ -e PARTFILE.TMP ] && fail "PARTFILE.TMP left after a finished cleanup"

e2e_pass
