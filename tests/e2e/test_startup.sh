#!/usr/bin/env bash
# Starting the program and every way it ends: the exit code, and the terminal given back
# as the shell had it (its screen, a visible cursor, wrapping, echo and line editing).
source "$(dirname "$0")/lib.sh" "$1"

# No terminal at all: one line on standard error, a non-zero exit, nothing on stdout.
"$BRANTOK" </dev/null >"$WORK/out" 2>"$WORK/err"
rc=$?
[ "$rc" -ne 0 ] || fail "without a terminal the exit code is 0"
expect_eq "$(wc -l <"$WORK/err")" 1 "lines on stderr without a terminal"
expect_eq "$(wc -c <"$WORK/out")" 0 "bytes on stdout without a terminal"

e2e_shell

# Standard input redirected in a terminal: the same, and the terminal untouched.
t send-keys -t e2e "echo MARKER-REDIRECT" Enter
e2e_wait MARKER-REDIRECT
t send-keys -t e2e "\"$BRANTOK\" </dev/null 2>err.txt; echo \$? > exit-code" Enter
rc="$(e2e_exit_code)"
[ "$rc" -ne 0 ] || fail "with standard input redirected the exit code is 0"
expect_eq "$(wc -l <"$WORK/err.txt")" 1 "lines on stderr with standard input redirected"
expect_eq "$(e2e_flag alternate_on)" 0 "alternate screen after the refusal"
expect_screen MARKER-REDIRECT

# Start, the keys that would be signals in a cooked terminal, then F10.
t send-keys -t e2e "clear; echo MARKER-F10" Enter
e2e_wait MARKER-F10
e2e_run_checked
e2e_wait_running
pid="$(e2e_pid)"
[ -n "$pid" ] || fail "no program running"
e2e_keys C-c C-z 'C-\' C-s C-q
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "Ctrl-C, Ctrl-Z, Ctrl-\\ or Ctrl-S ended the program"
expect_eq "$(e2e_flag alternate_on)" 1 "alternate screen while running"
e2e_screen_colours >"$WORK/first-screen"
e2e_screen >"$WORK/first-text"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after F10"
expect_terminal_restored
expect_screen MARKER-F10

# Ending signals sent by kill, and crashes: the terminal is restored, the signal ends it.
for sig in TERM HUP INT QUIT SEGV ABRT; do
    t send-keys -t e2e "clear; echo MARKER-$sig" Enter
    e2e_wait "MARKER-$sig"
    e2e_run_checked
    e2e_wait_running
    pid="$(e2e_pid)"
    kill "-$sig" "$pid"
    expect_eq "$(e2e_exit_code)" "$((128 + $(kill -l "$sig")))" "exit code after SIG$sig"
    expect_terminal_restored
    expect_screen "MARKER-$sig"
done

# Stopped by SIGTSTP: the terminal is the shell's while it is stopped; continued, the
# program sets it up again and repaints; F10 still ends it normally.
t send-keys -t e2e "clear; echo MARKER-TSTP" Enter
e2e_wait MARKER-TSTP
e2e_run_checked
e2e_wait_running
pid="$(e2e_pid)"
kill -TSTP "$pid"
e2e_wait_flag alternate_on 0
expect_eq "$(e2e_stty)" "echo icanon isig ixon icrnl" "terminal modes while stopped"
expect_eq "$(e2e_flag cursor_flag)" 1 "cursor visible while stopped"
expect_screen MARKER-TSTP
kill -CONT "$pid"
e2e_wait_running
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after a stop"
expect_terminal_restored

# A terminal smaller than 80 x 25: a one-line notice until it is big enough, then the
# same screen as in a terminal of the right size. A larger one: the screen in the middle.
t send-keys -t e2e "clear" Enter
t resize-window -t e2e -x 60 -y 20
e2e_run_checked
e2e_wait "The terminal is 60 x 20"
e2e_wait_running
t resize-window -t e2e -x 70 -y 30
e2e_wait "The terminal is 70 x 30"
t resize-window -t e2e -x 80 -y 25
e2e_wait_gone "The terminal is"
sleep 0.2
e2e_screen_colours >"$WORK/resized-screen"
e2e_screen >"$WORK/resized-text"
cmp -s "$WORK/first-text" "$WORK/resized-text" || fail "the screen after resizing differs: $(diff "$WORK/first-text" "$WORK/resized-text" | head -5)"
# A blank shows only its background and keeps whatever foreground the terminal had in
# force, which depends on what was painted before it; so the colours are compared
# between two whole repaints.
t resize-window -t e2e -x 70 -y 30
e2e_wait "The terminal is 70 x 30"
t resize-window -t e2e -x 80 -y 25
e2e_wait_gone "The terminal is"
sleep 0.2
e2e_screen_colours >"$WORK/repainted-screen"
cmp -s "$WORK/resized-screen" "$WORK/repainted-screen" || fail "the colours after a second resize differ: $(diff "$WORK/resized-screen" "$WORK/repainted-screen" | head -5)"
t resize-window -t e2e -x 100 -y 30
e2e_wait_flag window_width 100
# (Counted in characters: the frame's glyphs take several bytes each.)
middle() { e2e_screen | sed -n '3,27p' | LC_ALL=C.UTF-8 sed -E 's/^.{10}//; s/ *$//'; }
e2e_wait_for "the screen in the middle of 100 x 30" "$(cat "$WORK/first-text")" middle
e2e_screen | sed -n '1,2p;28,30p' | grep -q '[^ ]' && fail "rows above and below the screen are not blank"
e2e_screen | LC_ALL=C.UTF-8 sed -E 's/^(.{0,10}).{0,80}/\1/' | grep -q '[^ ]' && fail "columns beside the screen are not blank"
t resize-window -t e2e -x 80 -y 25
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after resizing"
expect_terminal_restored

e2e_pass
