#!/usr/bin/env bash
# Files that are plainly not a stock database (a text and an SQLite file of two rows)
# open to look only with the reason told once; CleanUp and a save are refused with "File
# is READ ONLY !!", the file stays byte for byte as it was and nothing is made beside it.
# A real database with a torn last record still opens as always.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
HERE="$(cd "$(dirname "$0")" && pwd)"
mkdir text sqlite real
cp "$HERE/../../README.md" text/NOTES.DB
cp "$HERE/../database/foreign/two_rows.sqlite" sqlite/SHOP.DB
e2e_shell

for place in text/NOTES sqlite/SHOP; do
    dir="${place%/*}"
    file="$WORK/$place.DB"
    cp "$file" before.db
    e2e_run "$place"
    e2e_wait "Database Opened to LOOK ONLY"
    expect_screen "This File is NOT a Stock Database"
    e2e_keys Enter
    e2e_wait_gone "LOOK ONLY"
    e2e_wait "F10 Exit"
    e2e_keys F3
    e2e_read_only_refused
    e2e_keys F1
    e2e_wait "Storage Loc. :"
    e2e_keys "new-1" Enter
    e2e_wait "F3 SAVE"
    e2e_keys F3
    e2e_read_only_refused
    e2e_keys F10
    e2e_wait "Save This Item ?"
    e2e_keys n
    e2e_wait_gone "Storage Loc. :"
    expect_no_screen "LOOK ONLY"   # told once
    e2e_keys F10
    e2e_wait_for "exit code for $place" 0 e2e_exit_code
    cmp -s "$file" before.db || fail "$place.DB was changed"
    expect_eq "$(ls -A "$WORK/$dir")" "$(basename "$file")" "the files beside $place.DB"
done

# An import into either is refused: the file stays as it was and nothing is made beside it.
printf 'Part Number,Qty\nNEW-1,5\n' >new.csv
for place in text/NOTES sqlite/SHOP; do
    dir="${place%/*}"
    file="$WORK/$place.DB"
    cp "$file" before.db
    "$BRANTOK" --import new.csv "$place" >out.txt 2>err.txt
    expect_eq "$?" 1 "exit status of the import into $place"
    expect_eq "$(cat err.txt)" "brantok: $file: This File is NOT a Stock Database; not imported" "the refusal for $place"
    cmp -s "$file" before.db || fail "$place.DB was changed by the import"
    expect_eq "$(ls -A "$WORK/$dir")" "$(basename "$file")" "the files beside $place.DB after the import"
done
rm -f new.csv out.txt err.txt before.db

# A database whose last record was torn opens as ever, to be changed.
python3 - "$HERE" <<'PY' || fail "making the database"
import sys
sys.path.insert(0, sys.argv[1])
import partfile
out = b"".join(partfile.record_bytes({"Part Number": "P%d" % i, "Qty": i}) for i in range(5))
open("real/PARTFILE.DB", "wb").write(out[:-40])
PY
e2e_run real/
e2e_wait "F10 Exit"
expect_no_screen "LOOK ONLY"
e2e_keys F10
e2e_wait_for "exit code for the torn database" 0 e2e_exit_code
e2e_pass
