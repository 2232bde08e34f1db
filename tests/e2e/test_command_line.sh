#!/usr/bin/env bash
# --help / -h and --version / -V print to standard output and leave the terminal and the
# current directory alone; an unknown option is refused with the usage; "--" ends the
# options; anything else names the database. Messages never carry a control byte.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
out="$("$BRANTOK" --help </dev/null 2>"$WORK/err")"
code=$?
expect_eq "$code" 0 "exit code of --help"
echo "$out" | grep -q "^Usage: brantok \[DATABASE\]" || fail "--help prints no usage: $out"
[ -s "$WORK/err" ] && fail "--help wrote to standard error"

out="$("$BRANTOK" --version </dev/null 2>/dev/null)"
code=$?
expect_eq "$code" 0 "exit code of --version"
echo "$out" | grep -qE "^brantok [0-9]+\.[0-9]+" || fail "--version prints no version: $out"

for flag in -h --help; do
    out="$("$BRANTOK" "$flag" </dev/null 2>/dev/null)"
    expect_eq "$?" 0 "exit code of $flag"
    expect_eq "$out" "$("$BRANTOK" --help </dev/null)" "$flag prints the usage"
done
echo "$out" | grep -q "Esc then 1..9, 0" || fail "the usage does not name the fallback keys"
echo "$out" | grep -q "BRANTOK_PRINTER" || fail "the usage does not name the printer setting"
expect_eq "$("$BRANTOK" -V </dev/null 2>/dev/null)" "$("$BRANTOK" --version </dev/null)" "-V"

# Unknown options: the usage on standard error, exit status 2, no file.
for flag in --bogus -x -H - --helpme; do
    "$BRANTOK" "$flag" </dev/null >"$WORK/out" 2>"$WORK/err"
    expect_eq "$?" 2 "exit code of $flag"
    [ -s "$WORK/out" ] && fail "$flag wrote to standard output"
    grep -q "unknown option $flag" "$WORK/err" || fail "$flag: no message: $(cat "$WORK/err")"
    grep -q "^Usage: brantok" "$WORK/err" || fail "$flag: no usage on standard error"
done
"$BRANTOK" stock --bogus </dev/null >/dev/null 2>&1
expect_eq "$?" 2 "exit code of an unknown option after the database"
rm -f "$WORK/out"

leftover="$(ls -A "$WORK" | grep -v '^err$')"
[ -z "$leftover" ] || fail "--help or --version created files: $leftover"

# Not a terminal: a one-line message, a non-zero exit, nothing created.
"$BRANTOK" </dev/null >"$WORK/out" 2>"$WORK/err"
code=$?
[ "$code" -ne 0 ] || fail "ran without a terminal"
expect_eq "$(wc -l <"$WORK/err" | tr -d ' ')" 1 "lines on standard error without a terminal"
[ -e "$WORK/PARTFILE.DB" ] && fail "created a database without a terminal"
[ -e "$WORK/PARTFILE.LCK" ] && fail "left the lock file without a terminal"

# "--" ends the options: the name after it opens -ODD.DB.
e2e_start -- -odd
e2e_wait_running
e2e_answer_create
e2e_wait "F10"
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after --"
[ -e "$WORK/-ODD.DB" ] || fail "brantok -- -odd did not open -ODD.DB: $(ls -A "$WORK")"

# Paths and options from outside are named in the messages, never obeyed: an Esc in a
# refused option or in a path the export cannot read reaches standard error as "?".
esc_option=$("$BRANTOK" $'--bad\e[2J' 2>&1 >/dev/null)
esc_path=$("$BRANTOK" --export $'no\e]0;x\adir/stock' 2>&1 >/dev/null)
for message in "$esc_option" "$esc_path"; do
    case "$message" in
        *$'\e'* | *$'\a'*) fail "a control byte reached standard error: $(printf %q "$message")" ;;
    esac
done
case "$esc_option" in *"unknown option --bad?[2J"*) ;; *) fail "the refused option is not named: $esc_option" ;; esac

e2e_pass
