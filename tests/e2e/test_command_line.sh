#!/usr/bin/env bash
# --help and --version print to standard output and leave the terminal and the current
# directory alone; anything else names the database.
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

leftover="$(ls -A "$WORK" | grep -v '^err$')"
[ -z "$leftover" ] || fail "--help or --version created files: $leftover"

# Not a terminal: a one-line message, a non-zero exit, nothing created.
"$BRANTOK" </dev/null >"$WORK/out" 2>"$WORK/err"
code=$?
[ "$code" -ne 0 ] || fail "ran without a terminal"
expect_eq "$(wc -l <"$WORK/err" | tr -d ' ')" 1 "lines on standard error without a terminal"
[ -e "$WORK/PARTFILE.DB" ] && fail "created a database without a terminal"

e2e_pass
