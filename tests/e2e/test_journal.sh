#!/usr/bin/env bash
# The movement journal of a real run: two parts added, a quantity adjusted twice, a price
# changed, a part marked deleted and cleaned up leave exactly those lines in
# PARTFILE.JNL (read with a CSV reader); --history of one part shows its lines; the
# backup CleanUp leaves is the database as it was, with its mode; --export matches the
# records read byte by byte. Then a journal that cannot be written: the save stands and
# a box says so.
source "$(dirname "$0")/lib.sh" "$1"

cd "$WORK" || fail "no work directory"
HERE="$(cd "$(dirname "$0")" && pwd)"
DB="$WORK/PARTFILE.DB"
E2E_STDERR="$WORK/stderr"
: >"$DB"
chmod 640 "$DB"

records() { e2e_records "$DB"; }
edit_screen() { e2e_wait "F10 Exit"; e2e_wait_gone "Storage Loc. :"; }
add_part() {   # number description supplier1 supplier2 comment location min qty cost price
    e2e_keys "$1" Enter
    e2e_wait "F3 SAVE"
    e2e_keys "$2" Enter "$3" Enter "$4" Enter "$5" Enter "$6" Enter "$7" Enter "$8" Enter "$9" Enter "${10}" Enter
}
qty() { e2e_rec_int16 "$DB" "$1" $E2E_AT_QTY; }
price_hex() { e2e_rec_bytes "$DB" 0 $E2E_AT_PRICE 6 | od -An -tx1 | tr -d ' \n'; }
cleared() { e2e_wait_for "part number field cleared" "                " e2e_cells 7 35 16; }

e2e_shell
e2e_run_checked
e2e_wait_running
edit_screen
e2e_keys F1
e2e_wait "Storage Loc. :"
add_part "bolt-m6" "hex bolt m6" "acme" "boltco" "keep dry" "a1" 10 100 .25 0.75
e2e_wait_for "records after the first part" 1 records
add_part "nut-m6" "hex nut m6" "boltco" "acme" "loose" "a2" 30 8 2.5 12.5
e2e_wait_for "records after the second part" 2 records
cleared
# Two adjustments, each saved: -5, then +12.
e2e_keys "bolt-m6" Enter
e2e_wait "Adj."
e2e_keys "-5" F3
e2e_wait_for "quantity after -5" 95 qty 0
cleared
e2e_keys "bolt-m6" Enter
e2e_wait "Adj."
e2e_keys "12" F3
e2e_wait_for "quantity after +12" 107 qty 0
cleared
# The price: past the adjustment and the cost, typed over, saved by Enter on Price.
e2e_keys "bolt-m6" Enter
e2e_wait "Adj."
e2e_keys Enter Enter "1.25" Enter
e2e_wait_for "price saved (1.25)" 810000000020 price_hex
cleared
e2e_keys "nut-m6" Enter
e2e_wait "Adj."
e2e_keys F5
e2e_wait "Delete this Partnumber ? [Y/N] N"
e2e_keys y
e2e_wait_for "deleted mark" "<D>" e2e_rec_text "$DB" 1 $E2E_AT_LASTMODIFIED
cleared
e2e_keys F10
edit_screen
cp "$DB" before-cleanup.db
e2e_keys F3
e2e_wait "Press any key to continue"
e2e_keys Enter
edit_screen
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code"
[ -s "$WORK/stderr" ] && fail "standard error: $(cat "$WORK/stderr")"

# ---- The journal, line by line ---------------------------------------------------------
python3 - "$WORK/PARTFILE.JNL" "$(id -un)" <<'PY' || fail "journal lines"
import csv, datetime, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8")))
assert rows[0] == ["time", "user", "action", "part", "field", "old", "new"], rows[0]
def added(part, values):
    names = ["Part Number", "Description", "Supplier #1", "Supplier #2", "Comment", "Location",
             "Qty", "Min Qty", "Cost", "Price"]
    return [["add", part, n, "", v] for n, v in zip(names, values)]
expected = (added("BOLT-M6", ["BOLT-M6", "HEX BOLT M6", "ACME", "BOLTCO", "KEEP DRY", "A1", "100", "10", "0.25", "0.75"]) +
            added("NUT-M6", ["NUT-M6", "HEX NUT M6", "BOLTCO", "ACME", "LOOSE", "A2", "8", "30", "2.5", "12.5"]) +
            [["change", "BOLT-M6", "Qty", "100", "95"],
             ["change", "BOLT-M6", "Qty", "95", "107"],
             ["change", "BOLT-M6", "Price", "0.75", "1.25"],
             ["delete", "NUT-M6", "Deleted", "", "yes"],
             ["purge", "NUT-M6", "", "", ""]])
got = [r[2:] for r in rows[1:]]
assert got == expected, "\n".join(map(str, got))
now = datetime.datetime.now(datetime.timezone.utc)
for r in rows[1:]:
    assert r[1] == sys.argv[2], r
    t = datetime.datetime.fromisoformat(r[0])
    assert t.utcoffset() is not None and abs((now - t).total_seconds()) < 600, r[0]
PY
expect_eq "$(stat -c %a PARTFILE.JNL)" 640 "mode of the journal"

# ---- --history of one part -------------------------------------------------------------
"$BRANTOK" --history PARTFILE bolt-m6 >history.txt || fail "--history exit status"
expect_eq "$(wc -l <history.txt)" 14 "history lines (title and 13)"
head -1 history.txt | grep -q '^Time  *User  *Action  *Part  *Field  *Old  *New$' || fail "history title: $(head -1 history.txt)"
grep -q 'change  BOLT-M6  Price *0.75  *1.25$' history.txt || fail "history: the price line"
grep -q 'NUT-M6' history.txt && fail "history of BOLT-M6 shows NUT-M6"
# A missing journal is an empty history.
"$BRANTOK" --history NOSUCH >empty.txt || fail "--history of no journal"
[ -s empty.txt ] && fail "history of no journal: $(cat empty.txt)"

# ---- The backup is the database as it was ----------------------------------------------
cmp -s PARTFILE.BAK before-cleanup.db || fail "PARTFILE.BAK is not the database before CleanUp"
expect_eq "$(stat -c %a PARTFILE.BAK)" 640 "mode of the backup"
expect_eq "$(stat -c %a PARTFILE.DB)" 640 "mode of the cleaned database"
expect_eq "$(records)" 1 "records after CleanUp"

# ---- --export against the record bytes -------------------------------------------------
"$BRANTOK" --export before-cleanup >export.csv || fail "--export exit status"
python3 - export.csv before-cleanup.db "$HERE" <<'PY' || fail "export against the records"
import csv, sys
sys.path.insert(0, sys.argv[3])
import partfile
rows = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
parts = sorted(partfile.records(sys.argv[2]), key=lambda p: p["Part Number"].encode("cp437"))
assert len(rows) == len(parts) == 2
for row, part in zip(rows, parts):
    for name, _, _ in partfile.TEXTS:
        assert row[name] == part[name].rstrip(" "), (name, row[name], part[name])
    for name in ("Qty", "Min Qty"):
        assert int(row[name]) == part[name], name
    for name in ("Cost", "Price"):
        assert partfile.real48_bytes(float(row[name])) == part[name], (name, row[name])
    assert row["Last Modified"] == part["Last Modified"]
    assert row["Deleted"] == ("yes" if part["Last Modified"].startswith("<D>") else "")
assert rows[1]["Deleted"] == "yes" and rows[1]["Price"] == "12.5"
PY

# ---- A journal that cannot be written: the save stands, a box says so ------------------
mkdir OTHER.JNL
e2e_run_checked other
e2e_wait_running
e2e_answer_create
edit_screen
e2e_keys F1
e2e_wait "Storage Loc. :"
add_part "gear-1" "gear" "acme" "acme" "x" "b1" 1 5 1 2
e2e_wait "Journal NOT Written: File Access Denied"
expect_eq "$(e2e_records "$WORK/OTHER.DB")" 1 "the part saved without its journal"
# While the program has the database open, an import does not touch it.
printf 'Part Number,Qty\ngear-1,99\nnew-2,1\n' >other.csv
cp OTHER.DB other-before.db
"$BRANTOK" --import other.csv other >out.txt 2>err.txt && fail "an import into a database in use"
grep -qF "$WORK/OTHER.DB is in use by process" err.txt || fail "the refusal: $(cat err.txt)"
[ -s out.txt ] && fail "a refused import reported: $(cat out.txt)"
cmp -s OTHER.DB other-before.db || fail "a refused import changed the database"
e2e_keys Enter
e2e_wait_gone "Journal NOT Written"
cleared
e2e_keys F10
edit_screen
e2e_keys F10
expect_eq "$(e2e_exit_code)" 0 "exit code after the journal box"

# ---- A journal whose commit fails (twice): the lines are in it, a box says so ----------
if command -v strace >/dev/null; then
    : >"$WORK/COMMIT.DB"
    rm -f "$WORK/exit-code"
    # (LeakSanitizer cannot run under ptrace.)
    t send-keys -t e2e "clear; ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -P '$WORK/COMMIT.JNL' -e trace=fsync -e inject=fsync:error=EIO \"$BRANTOK\" commit; echo \$? >\"$WORK/exit-code\"" Enter
    edit_screen
    e2e_keys F1
    e2e_wait "Storage Loc. :"
    add_part "cog-1" "cog" "acme" "acme" "x" "b1" 1 5 1 2
    e2e_wait "Journal NOT Committed !!"
    grep -qF ",add,COG-1,Part Number,,COG-1" "$WORK/COMMIT.JNL" || fail "the lines of the uncommitted journal"
    e2e_keys Enter
    e2e_wait_gone "Journal NOT Committed"
    cleared
    e2e_keys F10
    edit_screen
    e2e_keys F10
    e2e_wait_for "exit code after the commit box" 0 e2e_exit_code
else
    e2e_skip_part "strace missing: a failing journal commit is not tried"
fi
e2e_pass
